/*
 * Tests a spiral of matrices that a worker job computes for an instanced draw, and a small job
 * that moves positions by their velocities. The arithmetic is checked first by calling the jobs
 * directly; the component tests then follow the buffer from its allocation on enabling, through
 * the scheduled job, to its release. The job writes into that buffer, so it has to finish before
 * the buffer goes.
 */
#include <gtest/gtest.h>

#include "app/rendering/JobRender.h"
#include "app/rendering/jobdemo.h"
#include "tests/app/rendering/RenderingFixture.h"

namespace app::test {
namespace {

TEST(RenderJob, IndexZeroAtTimeZeroSitsAtTheTopOfTheSpiralUnturned) {
  // sin 0 = 0 and cos 0 = 1, times the scale of 3, give (0, 3, 0), and the turn is 0 degrees.
  expectNear(JobRender::RenderJob::instance(0, 0.0f, 3.0f),
             trs(Vec3(0.0f, 3.0f, 0.0f), quatIdentity(), kVec3One));
}

TEST(RenderJob, EachIndexFollowsTheSpiralAndTurnsAboutItsPosition) {
  const float time = 0.5f;
  const float a = 2.5f;  // index 250
  const Vec3 p = Vec3(std::sin(a + time), std::cos(a + time), a) * 2.0f;
  NativeBuffer<Mat4> out(300);
  const JobRender::RenderJob job{time, out.span(), 2.0f};
  job.Execute(250);
  // The spiral angle is index / 100 plus time, and the turn is 0.5 x 10 + 250 = 255 degrees about
  // the position taken as an axis.
  expectNear(out[250], trs(p, angleAxis(time * 10.0f + 250.0f, p), kVec3One));
  expectNear(out[249], Mat4(0.0f));  // only its own element
}

class JobRenderTest : public RenderingTest {
 protected:
  JobRenderTest() {
    cam = &camera("Cam");
    Material& m = material();
    m.setEnableInstancing(true);
    instanced = &m;
  }

  // The object is inactive during setup because the buffer is sized on enabling. On an active
  // object it would be allocated with the default size instead of the one asked for.
  JobRender& spiral(int computeSize) {
    SceneObject& o = object("Spiral");
    o.setActive(false);
    auto& j = o.addComponent<JobRender>();
    j.computeSize = computeSize;
    j.mesh = render().primitive(PrimitiveType::Cube);
    j.mat = Ref<Material>(instanced);
    o.setActive(true);
    return j;
  }

  Camera* cam = nullptr;
  Material* instanced = nullptr;
};

TEST_F(JobRenderTest, TheDefaultSizeDrawsOneInstancedDrawOf1023) {
  JobRender& j = spiral(100000);
  EXPECT_EQ(j.output.size(), 100000u);
  frames(2);
  const RecordedCameraFrame& f = frameOf(*cam);
  EXPECT_EQ(f.instancedDrawCount(), 1);
  // A single draw takes at most 1023 instances; the other matrices are computed but not drawn.
  EXPECT_EQ(f.instanceCount(), 1023);
  // The matrices were computed from the time at scheduling, on the workers.
  const float time = engine.clock().time();
  // The last matrix lies about 3000 units out, where neighbouring floats are some 0.0002 apart, so
  // the tolerance is wider.
  expectNear(j.matrices[99999], JobRender::RenderJob::instance(99999, time, 3.0f), 1e-3f);
  expectNear(f.draws.back().matrix, JobRender::RenderJob::instance(0, time, 3.0f));
}

TEST_F(JobRenderTest, ASmallSizeDrawsEveryMatrix) {
  spiral(500);
  frames(1);
  EXPECT_EQ(frameOf(*cam).instanceCount(), 500);
  EXPECT_EQ(frameOf(*cam).instancedDrawCount(), 1);
}

TEST_F(JobRenderTest, DisablingWhileTheJobRunsReleasesTheBufferAfterIt) {
  JobRender& j = spiral(100000);
  frames(1);
  // Stop in the middle of a frame: the job has been scheduled and may still be running.
  j.update();
  // A copy of the handle, so that the job can still be asked about after the component has
  // stopped.
  const JobHandle running = j.handleCalculate;
  j.setEnabled(false);
  EXPECT_TRUE(running.isCompleted());
  EXPECT_FALSE(j.output.isCreated());
  j.onDestroy();  // released once only
  EXPECT_FALSE(j.output.isCreated());
  frames(1);
  EXPECT_EQ(frameOf(*cam).instancedDrawCount(), 0);

  j.setEnabled(true);  // a fresh, zero-filled buffer
  EXPECT_EQ(j.output.size(), 100000u);
  frames(1);
  EXPECT_EQ(frameOf(*cam).instanceCount(), 1023);
}

TEST_F(JobRenderTest, ANegativeSizeDrawsNothingAndAllocatesNothing) {
  JobRender& j = spiral(-5);
  frames(1);
  EXPECT_EQ(j.output.size(), 0u);
  EXPECT_EQ(frameOf(*cam).instanceCount(), 0);
}

TEST_F(JobRenderTest, ASizeRaisedAfterEnablingStaysInsideTheBuffer) {
  JobRender& j = spiral(500);
  j.computeSize = 5000;
  frames(1);
  // The draw follows the buffer's 500 elements, not the raised field, which would have allowed
  // 1023.
  EXPECT_EQ(frameOf(*cam).instanceCount(), 500);
}

class JobDemoTest : public RenderingTest {};

TEST_F(JobDemoTest, LogsTheFirstPositionAfterOneStep) {
  object("Demo").addComponent<jobdemo>();
  // 0.25 s at 10 units per second gives the 2.50 in the log.
  engine.step(0.25f);
  EXPECT_TRUE(capture.contains("(0.00, 2.50, 0.00)"));
}

TEST(JobDemo, TheJobAdvancesEveryPositionInPlace) {
  std::vector<Vec3> velocity(3, Vec3(0.0f, 10.0f, 0.0f));
  std::vector<Vec3> position{Vec3(1.0f), Vec3(0.0f), Vec3(-1.0f)};
  // The job works on the vectors themselves: each y grows by 10 x 0.1 = 1, so -1 becomes 0.
  const jobdemo::VelocityJob job{velocity, position, 0.1f};
  job.Execute();
  expectNear(position[0], Vec3(1.0f, 2.0f, 1.0f));
  expectNear(position[2], Vec3(-1.0f, 0.0f, -1.0f));
}

}  // namespace
}  // namespace app::test
