// kitab: the command-line program. For now it builds a small scene and reports on it.
#include <cstdio>
#include <cstring>

#include "platform/core/Context.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

int main(int argc, char** argv) {
  if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::puts("usage: kitab run");
    return 0;
  }
  platform::Context context;
  context.log().addStandardOutput();
  platform::Scene scene(context, "demo");
  scene.goLive();
  auto& earth = scene.createObject("Earth");
  auto& moon = scene.createObject("Moon", &earth.transform());
  moon.transform().setLocalPosition({0, 0, 2});
  earth.transform().rotateBy({0, 90, 0});
  const platform::Vec3 p = moon.transform().position();
  context.log().info("Moon at " + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " +
                     std::to_string(p.z));
  return 0;
}
