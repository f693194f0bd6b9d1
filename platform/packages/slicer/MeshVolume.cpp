#include "platform/packages/slicer/MeshVolume.h"

#include <glm/geometric.hpp>

namespace platform {

double meshVolume(const Mesh& mesh) {
  return meshVolume(mesh, Mat4(1.0f));
}

double meshVolume(const Mesh& mesh, const Mat4& toWorld) {
  // Summed in double: the terms of a fine mesh are many and small.
  double sum = 0.0;
  const auto& p = mesh.positions();
  const auto& index = mesh.indices();
  for (std::size_t t = 0; t + 2 < index.size(); t += 3) {
    const glm::dvec3 a(multiplyPoint3x4(toWorld, p[index[t]]));
    const glm::dvec3 b(multiplyPoint3x4(toWorld, p[index[t + 1]]));
    const glm::dvec3 c(multiplyPoint3x4(toWorld, p[index[t + 2]]));
    sum += glm::dot(a, glm::cross(b, c));
  }
  return sum / 6.0;
}

}  // namespace platform
