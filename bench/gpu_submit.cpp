// The GL device's submit path. gpu_submit: the CPU time to hand one frame of 2,000 draws (50
// meshes, 20 materials of two shaders and ten textures, 3 lights, 1280 x 720, offscreen EGL)
// to the device: beginFrame, syncResources with nothing new, drawCamera, endFrame, with the
// draws in scene order as the drawing step gives them. gpu_submit_baseline: the same GL calls
// from a hand-written loop over draws sorted once beforehand: per program its camera values,
// per material its values and (when it changes) texture, per draw its matrix, vertex array and
// draw call, in the order the device sorts its draws (program, texture, material). Each
// iteration ends with glFinish outside the timed part on both sides, so the times are the
// CPU's work of submitting, not the rasteriser's. The device's side also counts heap
// allocations per frame (which must be zero), program and texture binds per frame.
//
// gpu_frame/rendering_samples (no baseline): the wall time of one engine frame of the
// rendering samples scene at 1280 x 720 drawn by the device on Mesa's software rasteriser,
// glFinish included. Without a GL device the program says so and registers nothing.
#include <epoxy/gl.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "apps/kitab/Modules.h"
#include "bench/support/AllocationCounter.h"
#include "bench/support/GpuContent.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/drivers/gl/GlRenderDevice.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture2D.h"
#include "platform/runtime/Engine.h"

namespace {

using namespace platform;

// These counts lock together. Draw i takes mesh i % 50 and material (i * 7) % 20, and since 7
// shares no factor with 20, each material gets exactly 100 of the 2,000 draws. The grid below also
// writes its row length as a literal 50.
constexpr int kDraws = 2000;
constexpr int kMeshes = 50;
constexpr int kMaterials = 20;
// An even count matters here. Material i takes shader i % 2 and texture i % 10, so materials 3 and
// 13 share both texture 3 and the unlit shader. With an odd count a texture would be used under
// both programs, and a frame would need more texture binds.
constexpr int kTextures = 10;
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kMaxLights = 8;  // the lit shader's arrays

// The frame both sides draw: meshes, textures and materials, the camera and its lights.
struct SubmitWorld {
  // Declared first and so destroyed last, after the materials, which are built from its shaders.
  ShaderLibrary shaders;
  std::vector<std::unique_ptr<Mesh>> meshes;
  std::vector<std::unique_ptr<Texture2D>> textures;
  std::vector<std::unique_ptr<Material>> materials;
  // The baseline reads this list while the device reads frame.lights, so the two must hold the
  // same lights for the comparison to stand.
  std::vector<FrameLight> lights;
  CameraFrame frame;

  SubmitWorld() {
    for (int i = 0; i < kMeshes; ++i) {
      // Small meshes, each its own: the cost is the submit, not the triangles.
      auto mesh = std::make_unique<Mesh>(
          Mesh::primitive(i % 2 == 0 ? PrimitiveType::Cube : PrimitiveType::Quad));
      // Works on a copy and hands it back through setVertices. The factor runs from 1.0 for mesh 0
      // to 1.49 for mesh 49; scaling evenly about the origin leaves the normals valid, so they go
      // back unchanged.
      std::vector<Vec3> positions = mesh->positions();
      const float grow = 1.0f + 0.01f * static_cast<float>(i);
      for (Vec3& p : positions) p *= grow;
      (void)mesh->setVertices(positions, mesh->normals(), mesh->uvs());
      meshes.push_back(std::move(mesh));
    }
    for (int i = 0; i < kTextures; ++i) {
      auto t = std::make_unique<Texture2D>(4, 4, "Texture " + std::to_string(i));
      t->fill(Color{0.5f + 0.05f * static_cast<float>(i), 0.8f, 0.6f, 1.0f});
      t->apply();
      textures.push_back(std::move(t));
    }
    const Shader& lit = *shaders.find(kShaderLit);
    const Shader& unlit = *shaders.find(kShaderUnlit);
    for (int i = 0; i < kMaterials; ++i) {
      // Even materials are lit and odd ones unlit. BaselineRenderer::make repeats both this rule
      // and the i % kTextures rule instead of asking the material, so a change here must be made
      // there too.
      auto m = std::make_unique<Material>(i % 2 == 0 ? lit : unlit);
      m->setColor(Color{0.3f + 0.03f * static_cast<float>(i), 0.5f, 0.7f, 1.0f});
      m->setMainTexture(Ref(*textures[static_cast<std::size_t>(i % kTextures)]));
      materials.push_back(std::move(m));
    }
    lights.push_back(FrameLight{FrameLightKind::Directional, Vec3(0.0f), Vec3(0.3f, -1.0f, 0.5f)});
    lights.push_back(FrameLight{FrameLightKind::Point, Vec3(-2.0f, 2.0f, 15.0f), Vec3(0, 0, 1),
                                Color{1.0f, 0.8f, 0.6f, 1.0f}, 2.0f, 12.0f});
    lights.push_back(FrameLight{FrameLightKind::Spot, Vec3(3.0f, 4.0f, 10.0f), Vec3(0, -0.5f, 1),
                                Color{0.6f, 0.8f, 1.0f, 1.0f}, 1.5f, 30.0f, 40.0f});

    frame.cameraName = "Camera";
    frame.worldToCamera = worldToCameraMatrix(Vec3(0.0f), quatIdentity());
    // The cast makes the aspect ratio a float division, 1280 / 720 = 1.78; dividing the integers
    // would give 1.
    frame.projection = perspective(60.0f, static_cast<float>(kWidth) / kHeight, 0.3f, 100.0f);
    frame.pixelWidth = frame.screenWidth = kWidth;
    frame.pixelHeight = frame.screenHeight = kHeight;
    frame.clearFlags = CameraClearFlags::SolidColor;
    frame.background = Color{0.1f, 0.1f, 0.15f, 1.0f};
    frame.lights = lights;
    frame.ambientLight = Color{0.2f, 0.2f, 0.2f, 1.0f};
    // A grid of small objects in front of the camera, in scene order: meshes and materials
    // follow each other as objects of a scene do, not as a sort would put them.
    for (int i = 0; i < kDraws; ++i) {
      // Fifty columns and forty rows: x runs from -10 to 9.6 and y from -6 to 5.7. Draw 51, for
      // example, is in column 1 of row 1, at x = -9.6 and y = -5.7.
      const float x = static_cast<float>(i % 50) * 0.4f - 10.0f;
      const float y = static_cast<float>(i / 50) * 0.3f - 6.0f;
      DrawMeshCommand draw;
      draw.mesh = Ref(*meshes[static_cast<std::size_t>(i % kMeshes)]);
      // Stepping by 7 gives materials 0, 7, 14, 1, 8 and so on. Odd and even alternate, so in
      // scene order neighbouring draws never share a shader, which leaves the device real sorting
      // to do.
      draw.material = Ref(*materials[static_cast<std::size_t>((i * 7) % kMaterials)]);
      draw.matrix =
          trs(Vec3(x, y, 20.0f), fromEuler(Vec3(20.0f, static_cast<float>(i), 0.0f)), Vec3(0.15f));
      frame.commands.emplace_back(std::move(draw));
    }
  }

  // Everything the frame uses, as a device first hears of it.
  ResourceChanges created() const {
    // Each entry pairs the object's address with its current version. Textures give their upload
    // count as the version, widened to 64 bits, where meshes and materials have a version of their
    // own.
    ResourceChanges c;
    for (const auto& m : meshes) {
      c.created.push_back({ResourceKind::Mesh, m.get(), m->version(), Ref<Object>(m.get())});
    }
    for (const auto& t : textures) {
      c.created.push_back({ResourceKind::Texture, t.get(),
                           static_cast<std::uint64_t>(t->uploadCount()), Ref<Object>(t.get())});
    }
    for (const auto& m : materials) {
      c.created.push_back({ResourceKind::Material, m.get(), m->version(), Ref<Object>(m.get())});
    }
    return c;
  }
};

void BM_GpuSubmit(benchmark::State& state) {
  SubmitWorld world;
  Log log;
  GlDeviceOptions options;
  options.width = kWidth;
  options.height = kHeight;
  std::unique_ptr<GlRenderDevice> device = createGlRenderDevice(log, options);
  if (!device) {
    state.SkipWithError("no GL device");
    return;
  }
  const ResourceChanges none;
  std::uint64_t frameNumber = 0;
  // The first frame carries every resource as newly created, and syncResources comes before
  // drawCamera so that the device has heard of what the commands refer to. Later frames pass the
  // empty change list.
  device->beginFrame(++frameNumber);
  device->syncResources(world.created());
  device->drawCamera(world.frame);
  device->endFrame();
  // Programs built, storage grown: from here on every frame is the same.
  for (int i = 0; i < 3; ++i) {
    device->beginFrame(++frameNumber);
    device->syncResources(none);
    device->drawCamera(world.frame);
    device->endFrame();
  }
  glFinish();
  std::size_t allocations = 0;
  for (auto _ : state) {
    // The count is taken around the four device calls alone, so allocations made by pausing the
    // timer or by glFinish are not charged to the device.
    const std::size_t before = bench::allocations();
    device->beginFrame(++frameNumber);
    device->syncResources(none);
    device->drawCamera(world.frame);
    device->endFrame();
    allocations += bench::allocations() - before;
    // glFinish blocks until the queued drawing is done. Doing it while the timer is paused keeps
    // that wait out of the result and starts the next timed frame with nothing outstanding.
    state.PauseTiming();
    glFinish();
    state.ResumeTiming();
  }
  // These figures describe the last frame only, which is enough because each timed frame submits
  // the same commands.
  const GlFrameStats& stats = device->lastFrameStats();
  // Counts the timed frames only; the four warm-up frames are in neither this number nor the
  // allocation total it divides.
  const auto frames = static_cast<double>(state.iterations());
  state.counters["ns_per_frame"] =
      benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["program_binds"] = stats.programBinds;
  state.counters["texture_binds"] = stats.textureBinds;
}

// The hand-written side: GL objects of its own in a context of its own.
class BaselineRenderer {
 public:
  // A location of -1 means the linked program has no such active uniform. GL ignores a glUniform
  // call on -1, so one struct serves both the lit and the unlit program.
  struct Program {
    GLuint id = 0;
    GLint objectToWorld = -1;
    GLint worldToClip = -1;
    GLint color = -1;
    GLint scaleOffset = -1;
    GLint texture = -1;
    GLint ambient = -1;
    GLint lightCount = -1;
    GLint lightPosition = -1;
    GLint lightDirection = -1;
    GLint lightColor = -1;
    GLint lightParams = -1;
  };
  // One draw with its lookups already done: GL names and an index count in place of references to
  // meshes and materials, so drawFrame never touches the world.
  struct Draw {
    int program = 0;
    GLuint texture = 0;
    int material = 0;
    GLuint vao = 0;
    GLsizei indices = 0;
    Mat4 matrix{1.0f};
  };

  // Builds everything drawFrame needs and leaves the new context current. It must succeed once
  // before the first drawFrame; on false the object is only partly set up and must not be drawn
  // with.
  bool make(const SubmitWorld& world, std::string& failure) {
    context_ = createEglContext(GlApi::Desktop, failure);
    if (!context_ || !context_->makeCurrent()) return false;
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    GLuint buffers[2] = {0, 0};
    glGenRenderbuffers(2, buffers);
    glBindRenderbuffer(GL_RENDERBUFFER, buffers[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, buffers[0]);
    glBindRenderbuffer(GL_RENDERBUFFER, buffers[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, kWidth, kHeight);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              buffers[1]);
    // An incomplete framebuffer would make the later clears and draws fail with GL errors, and the
    // timing would then measure rejected calls.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      failure = "no framebuffer";
      return false;
    }
    const Shader& lit = *world.shaders.find(kShaderLit);
    const Shader& unlit = *world.shaders.find(kShaderUnlit);
    // Index 0 must be lit and 1 unlit, because the draws below choose their program by material %
    // 2. The two shaders name their colour and texture uniforms differently, hence the names
    // passed in.
    programs_[0] = build(lit.program(0), "_BaseColor", "_BaseMap");
    programs_[1] = build(unlit.program(0), "_Color", "_MainTex");
    if (programs_[0].id == 0 || programs_[1].id == 0) {
      failure = "the built-in shaders do not build";
      return false;
    }
    std::vector<GLuint> vaos;
    std::vector<GLsizei> counts;
    for (const auto& mesh : world.meshes) {
      // Both vectors are filled in the order of world.meshes, so one mesh index finds the vertex
      // array and its index count.
      vaos.push_back(upload(*mesh));
      counts.push_back(static_cast<GLsizei>(mesh->indices().size()));
    }
    for (const auto& texture : world.textures) {
      GLuint id = 0;
      glGenTextures(1, &id);
      glBindTexture(GL_TEXTURE_2D, id);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA,
                   GL_UNSIGNED_BYTE, texture->pixelBytes().data());
      // Only level 0 is uploaded. GL's default minifying filter needs mipmaps, and without this
      // setting the texture would be incomplete and not sample properly.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      textures_.push_back(id);
    }
    for (std::size_t m = 0; m < world.materials.size(); ++m) {
      colors_.push_back(toVec4(world.materials[m]->color()));
      materialTexture_.push_back(textures_[m % textures_.size()]);
    }
    for (const RenderCommand& command : world.frame.commands) {
      // std::get throws if a command is of another kind; SubmitWorld adds only mesh draws.
      const auto& d = std::get<DrawMeshCommand>(command);
      // Recovers the mesh's index by comparing addresses. The mesh must be one of the world's own:
      // a miss would give the vector's size, and the lookups in vaos and counts would run past the
      // end. The material search below depends on the same rule.
      const auto mesh = static_cast<std::size_t>(
          std::find_if(world.meshes.begin(), world.meshes.end(),
                       [&](const auto& m) { return m.get() == d.mesh.get(); }) -
          world.meshes.begin());
      const auto material = static_cast<int>(
          std::find_if(world.materials.begin(), world.materials.end(),
                       [&](const auto& m) { return m.get() == d.material.get(); }) -
          world.materials.begin());
      // Draw 1, for example, has mesh 1 and material 7, and so program 1 and the texture of
      // material 7.
      draws_.push_back(Draw{material % 2, materialTexture_[static_cast<std::size_t>(material)],
                            material, vaos[mesh], counts[mesh], d.matrix});
    }
    // Sorted once, as a renderer that knows its scene keeps its draws.
    std::stable_sort(draws_.begin(), draws_.end(), [](const Draw& a, const Draw& b) {
      // The keys go from the widest state change to the narrowest. The result is two program runs
      // of five textures each, with two materials per texture and 100 draws per material. Ties
      // keep scene order, where the next draw of a material is 20 places on and so uses another
      // mesh; the vertex array therefore changes on every draw.
      if (a.program != b.program) return a.program < b.program;
      if (a.texture != b.texture) return a.texture < b.texture;
      return a.material < b.material;
    });
    const CameraFrame& f = world.frame;
    // Applied right to left: world to camera first, then the projection.
    worldToClip_ = f.projection * f.worldToCamera;
    ambient_ = f.ambientLight;
    // The light arrays hold kMaxLights entries and the index is not checked, so the world may have
    // at most 8 lights. The three used here leave the other entries zero.
    for (std::size_t i = 0; i < world.lights.size(); ++i) {
      const FrameLight& l = world.lights[i];
      // The kind travels as a number in the fourth component of the position: 0 directional, 1
      // point, 2 spot.
      const float kind = l.kind == FrameLightKind::Directional ? 0.0f
                         : l.kind == FrameLightKind::Point     ? 1.0f
                                                               : 2.0f;
      lightPosition_[i] = Vec4(l.position, kind);
      // The direction must not be zero, since normalising it would give NaN; that is why even the
      // point light is given one.
      lightDirection_[i] = Vec4(glm::normalize(l.direction), 0.0f);
      lightColor_[i] = Vec4(Vec3(l.color.r, l.color.g, l.color.b) * l.intensity, 1.0f);
      // The cone is stored as cosines of its half angle and of 80 percent of it. A spot angle of
      // 40 degrees gives cos 20 = 0.940 and cos 16 = 0.961. The first component is the inverse
      // square of the range, 1/144 for a range of 12, so the range must not be zero.
      const float half = glm::radians(l.spotAngle * 0.5f);
      lightParams_[i] =
          Vec4(1.0f / (l.range * l.range), std::cos(half), std::cos(half * 0.8f), 0.0f);
    }
    lightCount_ = static_cast<int>(world.lights.size());
    background_ = f.background;
    // This state stays with the context, so it is set once here and drawFrame relies on it without
    // setting it again.
    glFrontFace(GL_CW);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    return true;
  }

  // Submits one frame from the lists make() prepared, skipping a bind whenever the previous draw
  // left the same state in place. The context from make() must still be current.
  void drawFrame() {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    // The scissor test is still on from the previous frame and limits glClear, so it goes off for
    // the clear of the whole target and on again for the clear to the camera's background.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, kWidth, kHeight);
    glClearColor(background_.r, background_.g, background_.b, background_.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // These start at values no draw can have, as indices begin at 0 and generated GL names are
    // never 0. The first draw of each frame therefore sets everything, whatever the last frame
    // left bound.
    int program = -1;
    int material = -1;
    GLuint texture = 0;
    GLuint vao = 0;
    for (const Draw& d : draws_) {
      const Program& p = programs_[static_cast<std::size_t>(d.program)];
      if (d.program != program) {
        program = d.program;
        glUseProgram(p.id);
        // Uniform values belong to the program, so each program needs its own copy of the camera
        // and light values. The matrix is already in GL's column order, hence no transpose.
        glUniformMatrix4fv(p.worldToClip, 1, GL_FALSE, &worldToClip_[0][0]);
        // Only a program with an active ambient uniform takes the light values. All 8 entries of
        // each array are sent, whatever the light count.
        if (p.ambient >= 0) {
          glUniform3f(p.ambient, ambient_.r, ambient_.g, ambient_.b);
          glUniform1i(p.lightCount, lightCount_);
          glUniform4fv(p.lightPosition, kMaxLights, &lightPosition_[0].x);
          glUniform4fv(p.lightDirection, kMaxLights, &lightDirection_[0].x);
          glUniform4fv(p.lightColor, kMaxLights, &lightColor_[0].x);
          glUniform4fv(p.lightParams, kMaxLights, &lightParams_[0].x);
        }
      }
      // A material belongs to one program, so a change of program always brings a change of
      // material too, and the colour is never left unset in the newly bound program.
      if (d.material != material) {
        material = d.material;
        const Vec4& c = colors_[static_cast<std::size_t>(material)];
        glUniform4f(p.color, c.x, c.y, c.z, c.w);
        glUniform4f(p.scaleOffset, 1.0f, 1.0f, 0.0f, 0.0f);
        // Checking the texture only when the material changes is enough because each material has
        // one fixed texture. Two materials share each texture, so 20 material changes cause 10
        // binds.
        if (d.texture != texture) {
          texture = d.texture;
          glBindTexture(GL_TEXTURE_2D, texture);
        }
      }
      glUniformMatrix4fv(p.objectToWorld, 1, GL_FALSE, &d.matrix[0][0]);
      if (d.vao != vao) {
        vao = d.vao;
        glBindVertexArray(vao);
      }
      // The null pointer is an offset of zero into the index buffer that the bound vertex array
      // remembers.
      glDrawElements(GL_TRIANGLES, d.indices, GL_UNSIGNED_INT, nullptr);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }

 private:
  // The compile status is not read here: a shader that failed to compile makes the link in build()
  // fail, and that is checked.
  static GLuint compile(GLenum stage, const std::string& text) {
    // GLSL requires the version directive ahead of the code, so it is put in front of the text,
    // and the line directive restarts the numbering in the driver's messages. GL copies the
    // source, so this string may die on return.
    const std::string source = "#version 330 core\n#line 1\n" + text;
    const char* p = source.c_str();
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &p, nullptr);
    glCompileShader(shader);
    return shader;
  }

  // Returns a Program with id 0 when linking fails, which make() tests for. The colour and texture
  // names are parameters because they differ between the two shaders.
  static Program build(const ShaderProgram& source, const char* color, const char* texture) {
    Program p;
    const GLuint vs = compile(GL_VERTEX_SHADER, source.vertex);
    const GLuint fs = compile(GL_FRAGMENT_SHADER, source.fragment);
    p.id = glCreateProgram();
    glAttachShader(p.id, vs);
    glAttachShader(p.id, fs);
    glLinkProgram(p.id);
    GLint linked = GL_FALSE;
    glGetProgramiv(p.id, GL_LINK_STATUS, &linked);
    // Deleting an attached shader only marks it; GL keeps it until the program lets go of it.
    glDeleteShader(vs);
    glDeleteShader(fs);
    if (linked != GL_TRUE) {
      p.id = 0;
      return p;
    }
    const auto at = [&p](const std::string& name) {
      return glGetUniformLocation(p.id, name.c_str());
    };
    p.objectToWorld = at("u_objectToWorld");
    p.worldToClip = at("u_worldToClip");
    p.color = at(color);
    // For the lit shader this asks for _BaseMap_ScaleOffset.
    p.scaleOffset = at(std::string(texture) + "_ScaleOffset");
    p.texture = at(texture);
    p.ambient = at("u_ambient");
    p.lightCount = at("u_lightCount");
    p.lightPosition = at("u_lightPosition");
    p.lightDirection = at("u_lightDirection");
    p.lightColor = at("u_lightColor");
    p.lightParams = at("u_lightParams");
    // glUniform acts on the current program, so it is bound for this one call. Sampler 0 means
    // texture unit 0, the default active unit, which is where the textures are bound.
    glUseProgram(p.id);
    glUniform1i(p.texture, 0);
    glUseProgram(0);
    return p;
  }

  // Interleaves a mesh into one buffer of 12 floats per vertex: position, normal, texture
  // coordinates and four ones. A vertex without a normal or coordinates gets kVec3Back or zero, so
  // the layout never varies.
  static GLuint upload(const Mesh& mesh) {
    std::vector<float> vertices;
    for (std::size_t i = 0; i < mesh.vertexCount(); ++i) {
      const Vec3 p = mesh.positions()[i];
      const Vec3 n = i < mesh.normals().size() ? mesh.normals()[i] : kVec3Back;
      const Vec2 uv = i < mesh.uvs().size() ? mesh.uvs()[i] : Vec2(0.0f);
      vertices.insert(vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y, 1, 1, 1, 1});
    }
    GLuint vao = 0;
    GLuint buffers[2] = {0, 0};
    glGenVertexArrays(1, &vao);
    glGenBuffers(2, buffers);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)),
                 vertices.data(), GL_STATIC_DRAW);
    // The index buffer binding is recorded in the bound vertex array, so the array must be bound
    // first and stay bound until the setup is done.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.indices().size() * sizeof(std::uint32_t)),
                 mesh.indices().data(), GL_STATIC_DRAW);
    // Component counts for attributes 0 to 3; they must add up to the 12 floats of the stride. The
    // offsets come to 0, 3, 6 and 8 floats, or 0, 12, 24 and 32 bytes in a stride of 48.
    const GLint sizes[] = {3, 3, 2, 4};
    std::size_t offset = 0;
    for (GLuint a = 0; a < 4; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, 12 * sizeof(float),
                            reinterpret_cast<const void*>(offset * sizeof(float)));
      offset += static_cast<std::size_t>(sizes[a]);
    }
    // Unbound so that a later index buffer binding cannot change this vertex array.
    glBindVertexArray(0);
    return vao;
  }

  // The GL names held below belong to this context and mean nothing without it.
  std::unique_ptr<GlContext> context_;
  GLuint framebuffer_ = 0;
  std::array<Program, 2> programs_{};
  std::vector<GLuint> textures_;
  std::vector<Vec4> colors_;
  std::vector<GLuint> materialTexture_;
  std::vector<Draw> draws_;
  Mat4 worldToClip_{1.0f};
  Color ambient_;
  Color background_;
  int lightCount_ = 0;
  std::array<Vec4, kMaxLights> lightPosition_{};
  std::array<Vec4, kMaxLights> lightDirection_{};
  std::array<Vec4, kMaxLights> lightColor_{};
  std::array<Vec4, kMaxLights> lightParams_{};
};

void BM_GpuSubmitBaseline(benchmark::State& state) {
  SubmitWorld world;
  BaselineRenderer baseline;
  std::string failure;
  if (!baseline.make(world, failure)) {
    state.SkipWithError(("no GL context: " + failure).c_str());
    return;
  }
  // Four untimed frames, as many as the device's side draws before its own timed loop.
  for (int i = 0; i < 4; ++i) baseline.drawFrame();
  glFinish();
  for (auto _ : state) {
    baseline.drawFrame();
    state.PauseTiming();
    glFinish();
    state.ResumeTiming();
  }
  state.counters["ns_per_frame"] =
      benchmark::Counter(static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

const std::filesystem::path kContent = KITAB_BENCH_CONTENT_DIR;

// Steps the whole engine, not just the device, so scripts, scene work and drawing all count. The
// scene's name comes from the registration in main.
void BM_GpuSceneFrame(benchmark::State& state, const std::string& scene) {
  std::string failure;
  std::optional<bench::GpuContent> content =
      bench::openGpuContent(kContent, kWidth, kHeight, failure);
  if (!content) {
    state.SkipWithError(failure.c_str());
    return;
  }
  Engine& engine = content->engine();
  GlRenderDevice* gl = content->gl;
  engine.scenes().loadScene(std::string_view(scene));
  // Thirty untimed frames let loading and first-use work pass before timing; the loop ends early
  // if the engine stops running.
  for (int i = 0; i < 30 && engine.isRunning(); ++i) engine.step();
  glFinish();
  for (auto _ : state) {
    engine.step();
    // Inside the timed part, unlike in the submit benchmarks, so the result includes the time to
    // finish drawing.
    glFinish();
  }
  const GlFrameStats& stats = gl->lastFrameStats();
  state.counters["ns_per_frame"] =
      benchmark::Counter(static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["cameras"] = stats.cameras;
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["light_draws"] = stats.lightDraws;
}

}  // namespace

// Registers at run time instead of through the BENCHMARK macros, because whether a GL device can
// be made is known only once the program runs. Registration has to come before
// RunSpecifiedBenchmarks.
int main(int argc, char** argv) {
  if (const std::string reason = bench::noGlDeviceReason(kWidth, kHeight); !reason.empty()) {
    // A machine without a device is not an error: the reason goes to standard error and the exit
    // status stays 0 unless an argument is not recognised.
    std::fprintf(stderr, "gpu_submit: skipped, no GL device can be made here: %s\n",
                 reason.c_str());
  } else {
    benchmark::RegisterBenchmark("gpu_submit", BM_GpuSubmit)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("gpu_submit_baseline", BM_GpuSubmitBaseline)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("gpu_frame/rendering_samples", BM_GpuSceneFrame,
                                 std::string("rendering_samples"))
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
