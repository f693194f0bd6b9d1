// The one place the glTF parser is compiled; kept out of the unity build (see CMakeLists.txt).
#include "platform/assets/gltf/GltfReader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

// Our headers (and the JSON library) first: the parser would otherwise include the JSON library
// with hidden visibility, which the engine's types holding JSON cannot have.
#include <nlohmann/json.hpp>

#include "platform/assets/PngAsset.h"
#include "platform/assets/gltf/GltfDocument.h"
#include "platform/core/FileRead.h"

#define TINYGLTF_IMPLEMENTATION
#include "platform/assets/gltf/TinyGltf.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

// --- Files the model names ------------------------------------------------------------------

struct FileAccess {
  // The content folder the model's own files must lie in. When it is empty none can be read, as
  // insideRoot then refuses them all.
  fs::path root;
  // Holds for each file by itself, not for their sum.
  std::size_t maxBytes = 0;
};

// Whether `file` lies inside `root` once links and ".." are resolved.
bool insideRoot(const fs::path& file, const fs::path& root) {
  if (root.empty()) return false;
  std::error_code ec;
  const fs::path a = fs::weakly_canonical(file, ec);
  if (ec) return false;
  const fs::path r = fs::weakly_canonical(root, ec);
  if (ec) return false;
  // Compares whole path parts, not letters: for the root /content, /content/models/a.bin gives
  // models/a.bin and is inside, while /content2/a.bin gives ../content2/a.bin and is not.
  const fs::path rel = a.lexically_relative(r);
  return !rel.empty() && *rel.begin() != ".." && !rel.is_absolute();
}

bool gltfFileExists(const std::string& file, void* user) {
  // `user` is the FileAccess that readGltfModel hands over along with the callbacks; it has to
  // live as long as the parse.
  const auto* access = static_cast<const FileAccess*>(user);
  // A file outside "exists", so that reading it is what refuses it, saying why.
  return !insideRoot(file, access->root) || checkRegularFile(file) == FileCheck::Regular;
}

std::string gltfExpandPath(const std::string& path, void*) {
  return path;  // no shell expansion: a name is a name
}

bool gltfReadFile(std::vector<unsigned char>* out, std::string* err, const std::string& file,
                  void* user) {
  const auto* access = static_cast<const FileAccess*>(user);
  if (!insideRoot(file, access->root)) {
    // The newline matters: addParserLines later splits the parser's text at it, to make one fault
    // of each message.
    if (err != nullptr) *err += "'" + file + "' is outside the content folder\n";
    return false;
  }
  std::string bytes;
  if (Status s = readRegularFile(file, bytes, access->maxBytes); !s) {
    if (err != nullptr) *err += s.error() + "\n";
    return false;
  }
  out->assign(bytes.begin(), bytes.end());
  return true;
}

// Fills the write slot of the callback table. Reading a model has nothing to write, so an attempt
// simply fails.
bool gltfWriteFile(std::string*, const std::string&, const std::vector<unsigned char>&, void*) {
  return false;
}

// Pictures are decoded after the parse, by the engine's own decoder: keep the bytes of those
// given inline; a picture in a buffer view is read from the view once it has been checked.
bool gltfKeepImage(tinygltf::Image* image, const int, std::string*, std::string*, int, int,
                   const unsigned char* bytes, int size, void*) {
  // The result is true whatever the bytes are, so a bad picture does not fail the parse. texture()
  // decodes it later and only warns.
  image->as_is = true;
  if (image->bufferView < 0 && bytes != nullptr && size > 0) {
    image->image.assign(bytes, bytes + size);
  }
  return true;
}

// --- Checked reading of accessors -----------------------------------------------------------

class Builder {
 public:
  // Only references are kept: all six must outlive the Builder, which lives for a single call of
  // readGltfModel.
  Builder(const tinygltf::Model& doc, const GltfSource& source, const Shader& lit, Model& out,
          DataFaults& faults, const GltfLimits& limits)
      : doc_(doc), source_(source), lit_(lit), out_(out), faults_(faults), limits_(limits) {}

  // The order matters. readTree needs the children that readNodes copied; readAnimations needs the
  // roots and final names that readTree settled, since clips address nodes by path. readAnimations
  // returns nothing, so its faults show only in the last line; warnings do not count there. After
  // a failure `out_` is left partly filled, and the caller should drop it.
  bool build() {
    if (!readNodes()) return false;
    if (!readTree()) return false;
    if (!readMeshes()) return false;
    readAnimations();
    return faults_.empty();
  }

 private:
  // The element values of an accessor as floats (normalised integers to 0..1 or -1..1), `width`
  // per element; false with a fault when the accessor is not one of the kinds allowed or does
  // not fit its data.
  bool readFloats(int index, const std::string& at, std::initializer_list<int> types,
                  bool integersAllowed, std::vector<float>& out, int& width) {
    // `at` is the place that uses the accessor and serves for messages; faults in the accessor
    // itself are reported under its own path, `ap`.
    const tinygltf::Accessor* a = accessor(index, at);
    if (a == nullptr) return false;
    const std::string ap = jsonPath("/accessors", static_cast<std::size_t>(index));
    // Values are per vertex or per key: never more than the vertices a model may have.
    if (a->count > limits_.maxVertices) {
      faults_.add(ap, "has " + std::to_string(a->count) + " elements, more than a model may have");
      return false;
    }
    if (std::find(types.begin(), types.end(), a->type) == types.end()) {
      faults_.add(ap, "is not of the element type " + at + " expects");
      return false;
    }
    const int ct = a->componentType;
    const bool isFloat = ct == TINYGLTF_COMPONENT_TYPE_FLOAT;
    // Floats always pass. Integers pass only where the caller allows them and the file marks them
    // as normalised, since a raw integer would have no scale to read it by.
    if (!isFloat && !(integersAllowed && a->normalized)) {
      faults_.add(ap, "is not of the component type " + at + " expects");
      return false;
    }
    const std::uint8_t* data = nullptr;
    std::size_t stride = 0;
    // Comes before the sizes are used: locate refuses unknown types, so width and size are above
    // zero from here on.
    if (!locate(*a, index, data, stride)) return false;
    width = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a->type));
    const int size = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(ct));
    // Sized only after the count and the range have been checked, so a count that is too large is
    // refused before it costs memory.
    out.assign(a->count * static_cast<std::size_t>(width), 0.0f);
    if (data == nullptr) return true;  // no view: zeros
    for (std::size_t e = 0; e < a->count; ++e) {
      // Elements lie `stride` apart, which can be more than their own size when several attributes
      // are interleaved in one view.
      const std::uint8_t* p = data + e * stride;
      for (int c = 0; c < width; ++c, p += size) {
        float v = 0.0f;
        switch (ct) {
          case TINYGLTF_COMPONENT_TYPE_FLOAT:
            // Copied rather than read through a cast pointer, as the address need not be aligned
            // for a float.
            std::memcpy(&v, p, 4);
            break;
          case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            // The full range maps to 0..1: 255 gives 1 and 51 gives 0.2.
            v = static_cast<float>(*p) / 255.0f;
            break;
          case TINYGLTF_COMPONENT_TYPE_BYTE:
            // Signed bytes reach one step further down than up: -127 / 127 is -1, but -128 / 127
            // is about -1.008, so the result is held at -1.
            v = std::max(static_cast<float>(static_cast<std::int8_t>(*p)) / 127.0f, -1.0f);
            break;
          case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            std::uint16_t u = 0;
            std::memcpy(&u, p, 2);
            v = static_cast<float>(u) / 65535.0f;
            break;
          }
          case TINYGLTF_COMPONENT_TYPE_SHORT: {
            std::int16_t s = 0;
            std::memcpy(&s, p, 2);
            v = std::max(static_cast<float>(s) / 32767.0f, -1.0f);
            break;
          }
          default:
            // Reached by the wider types, such as a 32-bit integer marked as normalised.
            faults_.add(ap, "has a component type normalised values cannot have");
            return false;
        }
        // Only the float case can give NaN or infinity. They are stopped here, before they spread
        // into positions, normals or key times.
        if (!std::isfinite(v)) {
          faults_.add(ap, "holds a value that is not a finite number");
          return false;
        }
        // Components lie flat, one element after another: with a width of 3, component 1 of
        // element 2 lands at 2 * 3 + 1 = 7.
        out[e * static_cast<std::size_t>(width) + static_cast<std::size_t>(c)] = v;
      }
    }
    return true;
  }

  // Widens indices of 8, 16 or 32 bits to 32. They are compared with the primitive's own vertex
  // count, so this has to happen before readTriangles adds the primitive's base.
  bool readIndices(int index, const std::string& at, std::size_t vertexCount,
                   std::vector<std::uint32_t>& out) {
    const tinygltf::Accessor* a = accessor(index, at);
    if (a == nullptr) return false;
    const std::string ap = jsonPath("/accessors", static_cast<std::size_t>(index));
    const int ct = a->componentType;
    if (a->type != TINYGLTF_TYPE_SCALAR || (ct != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
                                            ct != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
                                            ct != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT)) {
      faults_.add(ap, "is not a list of unsigned whole numbers, as indices are");
      return false;
    }
    const std::uint8_t* data = nullptr;
    std::size_t stride = 0;
    if (!locate(*a, index, data, stride)) return false;
    out.assign(a->count, 0);
    for (std::size_t e = 0; data != nullptr && e < a->count; ++e) {
      const std::uint8_t* p = data + e * stride;
      std::uint32_t v = 0;
      if (ct == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE) {
        v = *p;
      } else if (ct == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
        std::uint16_t u = 0;
        std::memcpy(&u, p, 2);
        v = u;
      } else {
        std::memcpy(&v, p, 4);
      }
      // Counted from the primitive's own first vertex: with 4 vertices, 3 is the last index
      // accepted.
      if (v >= vertexCount) {
        faults_.add(ap, "index " + std::to_string(v) + " is past the primitive's " +
                            std::to_string(vertexCount) + " vertices");
        return false;
      }
      out[e] = v;
    }
    return true;
  }

  // The way in for both readers: null means the fault is already recorded, and the caller only has
  // to return. The count is held to the index limit here; readFloats holds its accessors to the
  // vertex limit as well.
  const tinygltf::Accessor* accessor(int index, const std::string& at) {
    if (index < 0 || static_cast<std::size_t>(index) >= doc_.accessors.size()) {
      faults_.add(at, "names no accessor of the file");
      return nullptr;
    }
    const tinygltf::Accessor& a = doc_.accessors[static_cast<std::size_t>(index)];
    if (a.sparse.isSparse) {
      faults_.add(jsonPath("/accessors", static_cast<std::size_t>(index)),
                  "is sparse; sparse accessors are not read");
      return nullptr;
    }
    if (a.count > limits_.maxIndices) {
      faults_.add(jsonPath("/accessors", static_cast<std::size_t>(index)),
                  "has " + std::to_string(a.count) + " elements, more than a model may have");
      return nullptr;
    }
    return &a;
  }

  // Where an accessor's first element is and how far apart its elements are, once the whole of
  // it is known to lie inside its view and the view inside its buffer. Null data: no view.
  bool locate(const tinygltf::Accessor& a, int index, const std::uint8_t*& data,
              std::size_t& stride) {
    const std::string ap = jsonPath("/accessors", static_cast<std::size_t>(index));
    const int width = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a.type));
    const int size = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType));
    // The parser's lookups give a negative number for a type they do not know. It has to be caught
    // before the casts to size_t below, which would turn it into a huge size.
    if (width <= 0 || size <= 0) {
      faults_.add(ap, "has an unknown element or component type");
      return false;
    }
    // glTF can pad the columns of a matrix, so width times size would not always be the true
    // element size.
    if (a.type == TINYGLTF_TYPE_MAT2 || a.type == TINYGLTF_TYPE_MAT3 ||
        a.type == TINYGLTF_TYPE_MAT4) {
      faults_.add(ap, "holds matrices, which nothing here reads");
      return false;
    }
    // A VEC3 of floats takes 3 * 4 = 12 bytes. This is also the stride when the view names none.
    const std::size_t element = static_cast<std::size_t>(width) * static_cast<std::size_t>(size);
    data = nullptr;
    stride = element;
    if (a.bufferView < 0) {
      // All zeros, with nothing in the file to bound them but the limits.
      if (a.count > limits_.maxVertices) {
        faults_.add(ap, "has " + std::to_string(a.count) + " elements, more than a model may have");
        return false;
      }
      return true;
    }
    if (static_cast<std::size_t>(a.bufferView) >= doc_.bufferViews.size()) {
      faults_.add(ap, "names no buffer view of the file");
      return false;
    }
    const tinygltf::BufferView& v = doc_.bufferViews[static_cast<std::size_t>(a.bufferView)];
    const std::string vp = jsonPath("/bufferViews", static_cast<std::size_t>(a.bufferView));
    if (v.buffer < 0 || static_cast<std::size_t>(v.buffer) >= doc_.buffers.size()) {
      faults_.add(vp, "names no buffer of the file");
      return false;
    }
    const std::vector<unsigned char>& b = doc_.buffers[static_cast<std::size_t>(v.buffer)].data;
    // The offset is compared first so that the subtraction cannot wrap; a sum of offset and length
    // taken from the file could overflow and seem to fit.
    if (v.byteOffset > b.size() || v.byteLength > b.size() - v.byteOffset) {
      faults_.add(vp, "reaches past the end of its buffer");
      return false;
    }
    // Zero means the elements are packed tightly. A stride below the element size would make
    // neighbours overlap, and 252 is the largest glTF allows.
    if (v.byteStride != 0) {
      if (v.byteStride < element || v.byteStride > 252) {
        faults_.add(vp, "has a stride of " + std::to_string(v.byteStride) +
                            " bytes, which does not fit its elements");
        return false;
      }
      stride = v.byteStride;
    }
    // Without elements there is no last one, and count - 1 would wrap.
    if (a.count > 0) {
      // The last element needs only its own bytes, not a full stride: three VEC3 floats at a
      // stride of 32 span 2 * 32 + 12 = 76 bytes, not 96. Asking for 96 would refuse the last
      // attribute of an interleaved view.
      const std::size_t span = (a.count - 1) * stride + element;
      if (a.byteOffset > v.byteLength || span > v.byteLength - a.byteOffset) {
        faults_.add(ap, "reaches past the end of its buffer view");
        return false;
      }
    }
    // The accessor's offset counts from the start of its view, and the view's from the start of
    // the buffer, so the two add up.
    data = b.data() + v.byteOffset + a.byteOffset;
    return true;
  }

  // --- Nodes ---------------------------------------------------------------------------------

  static Vec3 mirrored(Vec3 v) { return {v.x, v.y, -v.z}; }
  // Flipping z reverses turns about x and y and leaves those about z. A quarter turn about x that
  // took y to z has to take y to -z in the mirrored space, which is the same turn backwards. Every
  // position, normal and rotation has to go through the same mirror, or the parts no longer fit
  // together.
  static Quat mirrored(Quat q) { return Quat(q.w, -q.x, -q.y, q.z); }

  // The bound lies well below the largest float (about 3.4e38), so the later casts from double
  // cannot overflow. An empty list passes, which is how an absent translation, rotation or scale
  // gets through.
  bool finite(const std::vector<double>& values) {
    return std::all_of(values.begin(), values.end(),
                       [](double d) { return std::isfinite(d) && std::fabs(d) < 1e30; });
  }

  bool readNodes() {
    // Nodes keep their index from the file, so child lists, scene roots and animation targets can
    // be used on this list without translation.
    out_.nodes_.resize(doc_.nodes.size());
    std::vector<std::set<std::string>> unused;
    for (std::size_t i = 0; i < doc_.nodes.size(); ++i) {
      const tinygltf::Node& n = doc_.nodes[i];
      ModelNode& node = out_.nodes_[i];
      const std::string at = jsonPath("/nodes", i);
      node.name = n.name.empty() ? "Node " + std::to_string(i) : n.name;
      // Done before readTree makes sibling names unique, so a node "a/b" beside an "a_b" ends as
      // "a_b" with one of the two renamed to "a_b (2)".
      if (node.name.find('/') != std::string::npos) {
        std::replace(node.name.begin(), node.name.end(), '/', '_');
        faults_.warn(jsonPath(at, "name"),
                     "a node name cannot hold '/'; it reads '" + node.name + "'");
      }
      if (!finite(n.translation) || !finite(n.rotation) || !finite(n.scale) || !finite(n.matrix)) {
        faults_.add(at, "has a transform that is not made of finite numbers");
        return false;
      }
      // A matrix wins over separate translation, rotation and scale, which are then not read.
      if (n.matrix.size() == 16) {
        Mat4 m(1.0f);
        for (int c = 0; c < 4; ++c) {
          for (int r = 0; r < 4; ++r) {
            // Both sides go column by column: entries 12 to 14 of the file are the translation and
            // land in m[3].
            m[c][r] = static_cast<float>(n.matrix[static_cast<std::size_t>(c * 4 + r)]);
          }
        }
        Mat4 flip(1.0f);
        flip[2][2] = -1.0f;
        // The flip is its own inverse, so flipping on both sides moves the whole transform into
        // the mirrored space. It agrees with mirrored(): the z of a translation changes sign once,
        // while a plain scale meets the flip twice and stays as it was.
        decompose(flip * m * flip, node);
      } else {
        if (n.translation.size() == 3) {
          node.position = mirrored(Vec3(static_cast<float>(n.translation[0]),
                                        static_cast<float>(n.translation[1]),
                                        static_cast<float>(n.translation[2])));
        }
        if (n.rotation.size() == 4) {
          // The file stores x, y, z, w; the constructor takes w first.
          Quat q(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                 static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2]));
          const float length = glm::length(q);
          // Written as a negated test so that NaN would fail too. The division below needs a
          // length above zero.
          if (!(length > 1e-6f)) {
            faults_.add(jsonPath(at, "rotation"), "is not a rotation (its length is zero)");
            return false;
          }
          node.rotation = mirrored(q / length);
        }
        if (n.scale.size() == 3) {
          // Not mirrored: the two sign changes on z cancel out for a scale.
          node.scale = Vec3(static_cast<float>(n.scale[0]), static_cast<float>(n.scale[1]),
                            static_cast<float>(n.scale[2]));
        }
      }
      // A negative index means that the node draws nothing, and it is kept as it is.
      if (n.mesh >= 0 && static_cast<std::size_t>(n.mesh) >= doc_.meshes.size()) {
        faults_.add(jsonPath(at, "mesh"), "names no mesh of the file");
        return false;
      }
      node.mesh = n.mesh;
      for (std::size_t c = 0; c < n.children.size(); ++c) {
        const int child = n.children[c];
        // readTree uses these indices without checking them again.
        if (child < 0 || static_cast<std::size_t>(child) >= doc_.nodes.size()) {
          faults_.add(jsonPath(jsonPath(at, "children"), c), "names no node of the file");
          return false;
        }
        node.children.push_back(child);
      }
    }
    return true;
  }

  // A matrix as translation, rotation and scale (any shear is lost).
  void decompose(const Mat4& m, ModelNode& node) {
    // The fourth column of an affine matrix is its translation.
    node.position = Vec3(m[3]);
    Vec3 s(glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2])));
    glm::mat3 r(m);
    // A rotation cannot mirror, so a mirroring matrix has to give its sign to the scale, here to
    // x. For the diagonal (1, 1, -1) the scale becomes (-1, 1, 1) and the rotation a half turn
    // about y, which together make the same matrix.
    if (glm::determinant(r) < 0.0f) s.x = -s.x;
    for (int c = 0; c < 3; ++c) {
      const float k = s[c];
      // A column flattened to nothing cannot be scaled back to length one, so it stays as it is.
      if (std::fabs(k) > 1e-12f) r[c] /= k;
    }
    node.scale = s;
    const Quat q = glm::quat_cast(r);
    const float length = glm::length(q);
    // Falls back to no rotation when the length is too small to divide by.
    node.rotation = length > 1e-6f ? q / length : quatIdentity();
  }

  // The parents, the roots, and the checks that the nodes make a forest of bounded depth.
  bool readTree() {
    const std::size_t count = out_.nodes_.size();
    // -1 marks a node that no other node names as its child.
    std::vector<int> parent(count, -1);
    for (std::size_t i = 0; i < count; ++i) {
      for (int c : out_.nodes_[i].children) {
        const auto child = static_cast<std::size_t>(c);
        // Any earlier claim is refused, be it by another node or by the same one twice. The walk
        // below relies on this.
        if (parent[child] >= 0) {
          faults_.add(jsonPath("/nodes", child),
                      parent[child] == static_cast<int>(i)
                          ? "is named twice as a child of node " + std::to_string(i)
                          : "has two parents (nodes " + std::to_string(parent[child]) + " and " +
                                std::to_string(i) + ")");
          return false;
        }
        parent[child] = static_cast<int>(i);
      }
    }
    // Depth of every node reached from a parentless one; a node reached from none is in a
    // cycle, as each node has one parent at most.
    std::vector<std::size_t> depth(count, 0);
    std::vector<bool> reached(count, false);
    std::vector<std::size_t> stack;
    for (std::size_t i = 0; i < count; ++i) {
      if (parent[i] < 0) {
        stack.push_back(i);
        reached[i] = true;
        // Roots count as depth 1: with a limit of 3, a chain of four nodes fails at the fourth.
        depth[i] = 1;
      }
    }
    // A stack of its own instead of recursion, so a deep chain cannot exhaust the call stack. With
    // one parent at most, each node is pushed once, and a cycle is never entered, so the loop
    // ends.
    while (!stack.empty()) {
      const std::size_t n = stack.back();
      stack.pop_back();
      if (depth[n] > limits_.maxNodeDepth) {
        faults_.add(jsonPath("/nodes", n),
                    "is more than " + std::to_string(limits_.maxNodeDepth) + " nodes deep");
        return false;
      }
      for (int c : out_.nodes_[n].children) {
        const auto child = static_cast<std::size_t>(c);
        reached[child] = true;
        depth[child] = depth[n] + 1;
        stack.push_back(child);
      }
    }
    for (std::size_t i = 0; i < count; ++i) {
      // With 0 a child of 1 and 1 a child of 0, both have a parent, so the walk starts from
      // neither and both are found here.
      if (!reached[i]) {
        faults_.add(jsonPath("/nodes", i), "is inside a cycle of nodes");
        return false;
      }
    }
    // Roots: the default scene's, else the first scene's, else every parentless node.
    int scene = doc_.defaultScene;
    if (scene < 0 || static_cast<std::size_t>(scene) >= doc_.scenes.size()) {
      // A file that names no default scene is fine and gets no warning; only an index that leads
      // nowhere does.
      if (scene >= 0) faults_.warn("/scene", "names no scene of the file; the first is shown");
      scene = doc_.scenes.empty() ? -1 : 0;
    }
    if (scene >= 0) {
      const std::vector<int>& nodes = doc_.scenes[static_cast<std::size_t>(scene)].nodes;
      std::set<int> seen;
      for (std::size_t k = 0; k < nodes.size(); ++k) {
        const int n = nodes[k];
        const std::string at =
            jsonPath(jsonPath(jsonPath("/scenes", static_cast<std::size_t>(scene)), "nodes"), k);
        if (n < 0 || static_cast<std::size_t>(n) >= count) {
          faults_.add(at, "names no node of the file");
          return false;
        }
        // Scene entries have to be parentless and named once, or a subtree would hang in the model
        // at two places.
        if (parent[static_cast<std::size_t>(n)] >= 0 || !seen.insert(n).second) {
          faults_.add(at, "names a node that is not a root of its own");
          return false;
        }
        // Nodes outside the chosen scene stay in the node list, so indices remain valid, but no
        // root leads to them.
        out_.roots_.push_back(n);
      }
    } else {
      for (std::size_t i = 0; i < count; ++i) {
        if (parent[i] < 0) out_.roots_.push_back(static_cast<int>(i));
      }
    }
    // Roots count as siblings of each other. This comes after the slashes were replaced and before
    // any path is built from the names.
    uniqueNames(out_.roots_, "/scenes");
    for (std::size_t i = 0; i < count; ++i)
      uniqueNames(out_.nodes_[i].children, jsonPath("/nodes", i));
    return true;
  }

  // Sibling names made unique with " (2)", " (3)"..., so every node has a path of its own.
  void uniqueNames(const std::vector<int>& siblings, const std::string& at) {
    // The names as the file gives them, gathered first so that a new name does not take one that a
    // later sibling already holds. For "A", "A", "A (2)" the second becomes "A (3)", and the third
    // keeps its name.
    std::set<std::string> taken;
    for (int s : siblings) taken.insert(out_.nodes_[static_cast<std::size_t>(s)].name);
    std::set<std::string> used;
    for (int s : siblings) {
      std::string& name = out_.nodes_[static_cast<std::size_t>(s)].name;
      // The first node of a name keeps it; only later ones are renamed.
      if (used.insert(name).second) continue;
      std::string renamed;
      for (int k = 2;; ++k) {
        renamed = name + " (" + std::to_string(k) + ")";
        if (!taken.contains(renamed) && !used.contains(renamed)) break;
      }
      faults_.warn(
          at, "two sibling nodes are named '" + name + "'; the later one is '" + renamed + "'");
      name = renamed;
      used.insert(name);
    }
  }

  // --- Meshes and materials ------------------------------------------------------------------

  bool readMeshes() {
    // These three lists are indexed as in the file and have to be sized before the first call of
    // material() or texture().
    materials_.assign(doc_.materials.size(), nullptr);
    textures_.assign(doc_.textures.size(), nullptr);
    texturesTried_.assign(doc_.textures.size(), false);
    for (std::size_t m = 0; m < doc_.meshes.size(); ++m) {
      // Each mesh of the file gives one entry in the same order, even if its primitives were
      // skipped, because the nodes refer to meshes by index.
      if (!readMesh(m)) return false;
    }
    return true;
  }

  // Joins the vertices of all the primitives in one mesh and keeps a triangle list and a material
  // for each primitive drawn. positions, normals and uvs are equally long after each primitive. A
  // skipped primitive adds neither triangles nor material, so the two lists stay in step.
  bool readMesh(std::size_t index) {
    const tinygltf::Mesh& gm = doc_.meshes[index];
    const std::string at = jsonPath("/meshes", index);
    ModelMesh entry;
    entry.mesh =
        std::make_unique<Mesh>(gm.name.empty() ? "Mesh " + std::to_string(index) : gm.name);
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    std::vector<Color> colors;
    bool anyColor = false;
    std::vector<std::vector<std::uint32_t>> triangles;
    std::map<std::array<int, 4>, std::pair<std::size_t, std::size_t>>
        shared;  // first vertex, count
    for (std::size_t p = 0; p < gm.primitives.size(); ++p) {
      const tinygltf::Primitive& prim = gm.primitives[p];
      const std::string pp = jsonPath(jsonPath(at, "primitives"), p);
      // -1 is a mode the file left out, which glTF takes as triangles.
      if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) {
        faults_.warn(jsonPath(pp, "mode"), "only triangles are drawn; the primitive is skipped");
        continue;
      }
      if (!prim.targets.empty()) {
        faults_.warn(jsonPath(pp, "targets"), "morph targets are not read");
      }
      auto attribute = [&](const char* name) {
        auto it = prim.attributes.find(name);
        return it == prim.attributes.end() ? -1 : it->second;
      };
      const std::string ap = jsonPath(pp, "attributes");
      // The four accessor indices tell one set of vertices from another, with -1 for an absent
      // attribute. {0, 1, 2, -1} and {0, 1, 2, 3} differ only in colour, yet need vertices of
      // their own.
      const std::array<int, 4> key{attribute("POSITION"), attribute("NORMAL"),
                                   attribute("TEXCOORD_0"), attribute("COLOR_0")};
      if (auto same = shared.find(key); same != shared.end()) {
        // Primitives over the same vertices (one surface, several materials) share them.
        std::vector<std::uint32_t> tri;
        // Adds nothing to the vertices or to vertexTotal_; the triangles still count towards the
        // index limit.
        if (!readTriangles(prim, pp, at, same->second.first, same->second.second, tri)) {
          return false;
        }
        triangles.push_back(std::move(tri));
        entry.materials.push_back(Ref<Material>(material(prim.material, jsonPath(pp, "material"))));
        continue;
      }
      std::vector<float> pos;
      int width = 0;
      // Must come before readFloats, which would report the missing attribute as a bad accessor
      // index.
      if (attribute("POSITION") < 0) {
        faults_.add(ap, "a primitive needs POSITION");
        return false;
      }
      if (!readFloats(attribute("POSITION"), jsonPath(ap, "POSITION"), {TINYGLTF_TYPE_VEC3}, false,
                      pos, width)) {
        return false;
      }
      const std::size_t count = pos.size() / 3;
      const std::size_t base = positions.size();
      // base counts vertices that have already passed the total below, so it is never above the
      // limit and the subtraction cannot wrap.
      if (count > limits_.maxVertices - base) {
        faults_.add(at, "has more than " + std::to_string(limits_.maxVertices) + " vertices");
        return false;
      }
      // The limit holds for the whole model, so many small meshes cannot add up past it.
      vertexTotal_ += count;
      if (vertexTotal_ > limits_.maxVertices) {
        faults_.add(at,
                    "the model has more than " + std::to_string(limits_.maxVertices) + " vertices");
        return false;
      }
      for (std::size_t v = 0; v < count; ++v) {
        positions.push_back(mirrored(Vec3(pos[v * 3], pos[v * 3 + 1], pos[v * 3 + 2])));
      }
      std::vector<std::uint32_t> tri;
      // Read before the normals because smoothNormals needs the finished triangles: moved to the
      // base and with their corners swapped to match the mirrored positions.
      if (!readTriangles(prim, pp, at, base, count, tri)) return false;
      shared[key] = {base, count};
      std::vector<float> values;
      if (attribute("NORMAL") >= 0) {
        // The accessor must cover the same number of vertices as POSITION; a shorter or longer one
        // would shift all attributes of the primitives that follow.
        if (!readFloats(attribute("NORMAL"), jsonPath(ap, "NORMAL"), {TINYGLTF_TYPE_VEC3}, false,
                        values, width) ||
            !sameCount(values.size() / 3, count, jsonPath(ap, "NORMAL"))) {
          return false;
        }
        for (std::size_t v = 0; v < count; ++v) {
          normals.push_back(mirrored(Vec3(values[v * 3], values[v * 3 + 1], values[v * 3 + 2])));
        }
      } else {
        // Works on mirrored positions, so its normals come out in the engine's space and are not
        // mirrored again.
        smoothNormals(positions, tri, base, normals);
      }
      if (attribute("TEXCOORD_0") >= 0) {
        // Texture coordinates may be normalised integers. Their v runs down from the top of the
        // picture in glTF and is turned over here: 0.25 becomes 0.75.
        if (!readFloats(attribute("TEXCOORD_0"), jsonPath(ap, "TEXCOORD_0"), {TINYGLTF_TYPE_VEC2},
                        true, values, width) ||
            !sameCount(values.size() / 2, count, jsonPath(ap, "TEXCOORD_0"))) {
          return false;
        }
        for (std::size_t v = 0; v < count; ++v)
          uvs.emplace_back(values[v * 2], 1.0f - values[v * 2 + 1]);
      } else {
        // Fills the gap with zeros to keep one entry per vertex for the primitives that follow.
        uvs.resize(positions.size(), Vec2(0.0f));
      }
      if (attribute("COLOR_0") >= 0) {
        if (!readFloats(attribute("COLOR_0"), jsonPath(ap, "COLOR_0"),
                        {TINYGLTF_TYPE_VEC3, TINYGLTF_TYPE_VEC4}, true, values, width) ||
            !sameCount(values.size() / static_cast<std::size_t>(width), count,
                       jsonPath(ap, "COLOR_0"))) {
          return false;
        }
        // Colours start only with the first primitive that has them, so the vertices before it are
        // filled with white. After 4 plain vertices, a primitive with 3 coloured ones first pads
        // to 4 and then ends at 7.
        colors.resize(base, kColorWhite);
        const auto w = static_cast<std::size_t>(width);
        for (std::size_t v = 0; v < count; ++v) {
          // A VEC3 colour has no alpha and is taken as fully opaque.
          colors.push_back(Color{values[v * w], values[v * w + 1], values[v * w + 2],
                                 w == 4 ? values[v * w + 3] : 1.0f});
        }
        anyColor = true;
      } else if (anyColor) {
        colors.resize(positions.size(), kColorWhite);
      }
      triangles.push_back(std::move(tri));
      entry.materials.push_back(Ref<Material>(material(prim.material, jsonPath(pp, "material"))));
    }
    // Has to come before setVertices, as positions is moved into that call.
    if (anyColor) colors.resize(positions.size(), kColorWhite);
    if (Status s =
            entry.mesh->setVertices(std::move(positions), std::move(normals), std::move(uvs));
        !s) {
      faults_.add(at, s.error());
      return false;
    }
    if (anyColor) (void)entry.mesh->setColors(std::move(colors));
    for (std::size_t t = 0; t < triangles.size(); ++t) {
      // The triangle list's number is also the place of its material in entry.materials, so both
      // have to be filled in the same order.
      if (Status s = entry.mesh->setTriangles(triangles[t], static_cast<int>(t)); !s) {
        faults_.add(at, s.error());
        return false;
      }
    }
    out_.meshes_.push_back(std::move(entry));
    return true;
  }

  // A primitive's triangles as indices into the mesh's vertices (from `base`), turned back
  // from the mirror.
  bool readTriangles(const tinygltf::Primitive& prim, const std::string& pp, const std::string& at,
                     std::size_t base, std::size_t count, std::vector<std::uint32_t>& tri) {
    // Without indices, each three vertices in a row make a triangle: 0, 1, 2, then 3, 4, 5.
    if (prim.indices >= 0) {
      if (!readIndices(prim.indices, jsonPath(pp, "indices"), count, tri)) return false;
    } else {
      tri.resize(count);
      for (std::size_t v = 0; v < count; ++v) tri[v] = static_cast<std::uint32_t>(v);
    }
    // 7 corners would leave one over after two triangles. The swap and smoothNormals both step by
    // three.
    if (tri.size() % 3 != 0) {
      faults_.add(pp, "its " + std::to_string(tri.size()) + " corners are not whole triangles");
      return false;
    }
    // Counted over the whole model. One accessor used by several primitives counts each time,
    // since each gets its own copy.
    indexTotal_ += tri.size();
    if (indexTotal_ > limits_.maxIndices) {
      faults_.add(at, "the model has more than " + std::to_string(limits_.maxIndices) +
                          " triangle corners");
      return false;
    }
    // Added after the range check in readIndices: index 2 of a primitive whose vertices start at 4
    // becomes 6.
    for (auto& i : tri) i += static_cast<std::uint32_t>(base);
    // The mirror turns every triangle over; swapping two corners turns it back.
    for (std::size_t t = 0; t + 2 < tri.size(); t += 3) std::swap(tri[t + 1], tri[t + 2]);

    return true;
  }

  // `want` is the number of vertices that POSITION gave.
  bool sameCount(std::size_t have, std::size_t want, const std::string& at) {
    if (have == want) return true;
    faults_.add(
        at, "has " + std::to_string(have) + " elements for " + std::to_string(want) + " vertices");
    return false;
  }

  // Each vertex's normal: the sum of the faces around it (area-weighted), each facing the way
  // the engine's winding (as its cube's) makes it face.
  static void smoothNormals(const std::vector<Vec3>& positions,
                            const std::vector<std::uint32_t>& tri, std::size_t base,
                            std::vector<Vec3>& normals) {
    // Holds only this primitive's vertices, hence the `- base` below. It relies on being called
    // while they are the last ones in positions.
    std::vector<Vec3> sum(positions.size() - base, Vec3(0.0f));
    for (std::size_t t = 0; t + 2 < tri.size(); t += 3) {
      const Vec3 a = positions[tri[t]];
      const Vec3 b = positions[tri[t + 1]];
      const Vec3 c = positions[tri[t + 2]];
      // The cross product is twice as long as the face's area, and it is left unnormalised so that
      // large faces weigh more.
      const Vec3 n = glm::cross(b - a, c - a);
      for (std::size_t k = 0; k < 3; ++k) sum[tri[t + k] - base] += n;
    }
    for (const Vec3& n : sum) {
      const float l = glm::length(n);
      // A vertex that no face uses, or whose faces cancel out or have no area, has no direction to
      // normalise; it gets one pointing up instead of NaN.
      normals.push_back(l > 1e-20f ? n / l : Vec3(0.0f, 1.0f, 0.0f));
    }
  }

  Material* material(int index, const std::string& at) {
    if (index < 0 || static_cast<std::size_t>(index) >= doc_.materials.size()) {
      if (index >= 0) faults_.warn(at, "names no material of the file; a white one is used");
      // Made when first needed, and then shared by all the primitives without a usable material.
      if (defaultMaterial_ == nullptr) {
        out_.materials_.push_back(std::make_unique<Material>(lit_));
        defaultMaterial_ = out_.materials_.back().get();
        defaultMaterial_->setName("Default");
      }
      return defaultMaterial_;
    }
    const auto i = static_cast<std::size_t>(index);
    // Primitives that name the same material share one object.
    if (materials_[i] != nullptr) return materials_[i];
    const tinygltf::Material& gm = doc_.materials[i];
    const std::string mp = jsonPath("/materials", i);
    out_.materials_.push_back(std::make_unique<Material>(lit_));
    // The model owns the material through a unique_ptr, so this reference and the pointers kept in
    // materials_ stay valid while the list grows.
    Material& m = *out_.materials_.back();
    materials_[i] = &m;
    m.setName(gm.name.empty() ? "Material " + std::to_string(i) : gm.name);
    const auto& pbr = gm.pbrMetallicRoughness;
    // A factor of another length or with unusable numbers is passed over, and the colour stays as
    // the shader gave it.
    if (pbr.baseColorFactor.size() == 4 && finite(pbr.baseColorFactor)) {
      m.setColor(lit_.mainColorProperty(), Color{static_cast<float>(pbr.baseColorFactor[0]),
                                                 static_cast<float>(pbr.baseColorFactor[1]),
                                                 static_cast<float>(pbr.baseColorFactor[2]),
                                                 static_cast<float>(pbr.baseColorFactor[3])});
    }
    if (pbr.baseColorTexture.index >= 0) {
      const std::string tp = jsonPath(jsonPath(mp, "pbrMetallicRoughness"), "baseColorTexture");
      if (pbr.baseColorTexture.texCoord != 0) {
        faults_.warn(tp, "only the first texture coordinates are read");
      }
      // On null, texture() has warned already or did so at its first try; the material simply goes
      // without the picture.
      if (Texture2D* t = texture(pbr.baseColorTexture.index, tp)) {
        m.setTexture(lit_.mainTextureProperty(), Ref<Texture2D>(*t));
      }
    }
    // The factor multiplies the emissive picture, so with a factor of zero nothing would glow, and
    // neither keyword nor picture is set.
    if (gm.emissiveFactor.size() == 3 && finite(gm.emissiveFactor) &&
        (gm.emissiveFactor[0] > 0.0 || gm.emissiveFactor[1] > 0.0 || gm.emissiveFactor[2] > 0.0)) {
      m.setColor("_EmissionColor", Color{static_cast<float>(gm.emissiveFactor[0]),
                                         static_cast<float>(gm.emissiveFactor[1]),
                                         static_cast<float>(gm.emissiveFactor[2]), 1.0f});
      m.enableKeyword("_EMISSION");
      if (gm.emissiveTexture.index >= 0) {
        if (Texture2D* t = texture(gm.emissiveTexture.index, jsonPath(mp, "emissiveTexture"))) {
          m.setTexture("_EmissionMap", Ref<Texture2D>(*t));
        }
      }
    }
    if (gm.alphaMode == "BLEND") {
      m.setInt("_SrcBlend", 5);   // source alpha
      m.setInt("_DstBlend", 10);  // one minus source alpha
      // A see-through surface leaves the depth alone, so that it does not hide what is drawn
      // behind it later.
      m.setInt("_ZWrite", 0);
    } else if (gm.alphaMode == "MASK") {
      // Kept for a shader that cuts out; the built-in lit shader draws the surface opaque.
      m.setFloat("_Cutoff",
                 std::isfinite(gm.alphaCutoff) ? static_cast<float>(gm.alphaCutoff) : 0.5f);
      m.setInt("_SrcBlend", 1);
      m.setInt("_DstBlend", 0);
    } else {
      // Opaque whatever the colour's alpha says.
      m.setInt("_SrcBlend", 1);
      m.setInt("_DstBlend", 0);
    }
    // The back faces are to be drawn as well. For other materials the shader's own setting stays.
    if (gm.doubleSided) m.setInt("_Cull", 0);
    return &m;
  }

  // Every failure here is a warning and a null result, so a missing or damaged picture does not
  // cost the model. The bytes come from the buffer view if there is one, else from the file at the
  // uri, else from what gltfKeepImage stored.
  Texture2D* texture(int index, const std::string& at) {
    if (index < 0 || static_cast<std::size_t>(index) >= doc_.textures.size()) {
      faults_.warn(at, "names no texture of the file; the material is drawn without it");
      return nullptr;
    }
    const auto i = static_cast<std::size_t>(index);
    if (texturesTried_[i]) return textures_[i];
    // Set before the attempt, so a texture that fails is neither decoded nor warned about again
    // when another material uses it.
    texturesTried_[i] = true;
    const tinygltf::Texture& gt = doc_.textures[i];
    const std::string tp = jsonPath("/textures", i);
    if (gt.source < 0 || static_cast<std::size_t>(gt.source) >= doc_.images.size()) {
      faults_.warn(tp, "names no image of the file; the material is drawn without it");
      return nullptr;
    }
    const auto imageIndex = static_cast<std::size_t>(gt.source);
    const tinygltf::Image& image = doc_.images[imageIndex];
    const std::string ip = jsonPath("/images", imageIndex);
    const std::string imageName =
        image.name.empty() ? (image.uri.empty() ? "image " + std::to_string(imageIndex) : image.uri)
                           : image.name;
    // Declared out here because `bytes` may point into it until the picture has been decoded.
    std::vector<std::uint8_t> external;
    std::span<const std::uint8_t> bytes(image.image.data(), image.image.size());
    if (image.bufferView >= 0) {
      // The range was checked before the parse; the buffer holds its declared length.
      const tinygltf::BufferView& v = doc_.bufferViews[static_cast<std::size_t>(image.bufferView)];
      const std::vector<unsigned char>& b = doc_.buffers[static_cast<std::size_t>(v.buffer)].data;
      // This bound has to hold before the span is made, since the decoder reads whatever the span
      // covers.
      if (v.byteOffset > b.size() || v.byteLength > b.size() - v.byteOffset) {
        faults_.warn(ip, "image '" + imageName +
                             "' reaches past its buffer; the material is drawn without it");
        return nullptr;
      }
      bytes = std::span<const std::uint8_t>(b.data() + v.byteOffset, v.byteLength);
    } else if (!image.uri.empty()) {
      if (!readExternal(image.uri, ip, imageName, external)) return nullptr;
      bytes = external;
    }
    // These three bytes open a JPEG. Catching them here gives a message that says what is wrong,
    // where the decoder could only say that this is no PNG.
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) {
      faults_.warn(ip, "image '" + imageName +
                           "' is a JPEG; only PNG pictures are read, and the "
                           "material is drawn without it");
      return nullptr;
    }
    PngPicture picture;
    if (Status s = decodePng(bytes, picture); !s) {
      faults_.warn(ip, "image '" + imageName + "' does not decode (" + s.error() +
                           "); the material is drawn without it");
      return nullptr;
    }
    auto made = std::make_unique<Texture2D>(picture.width, picture.height, imageName);
    (void)made->setPixelBytes(picture.rgba);
    if (gt.sampler >= 0 && static_cast<std::size_t>(gt.sampler) < doc_.samplers.size()) {
      const tinygltf::Sampler& s = doc_.samplers[static_cast<std::size_t>(gt.sampler)];
      // A nearest magnification filter decides by itself, whatever the minification filter says.
      // The other combinations not named here leave the texture's default.
      if (s.magFilter == TINYGLTF_TEXTURE_FILTER_NEAREST) {
        made->setFilterMode(FilterMode::Point);
      } else if (s.minFilter == TINYGLTF_TEXTURE_FILTER_LINEAR_MIPMAP_LINEAR ||
                 s.minFilter == TINYGLTF_TEXTURE_FILTER_NEAREST_MIPMAP_LINEAR) {
        made->setFilterMode(FilterMode::Trilinear);
      }
      // The texture has one wrap mode for both directions, so a clamp in either one clamps both:
      // clamp across with repeat down becomes clamp.
      if (s.wrapS == TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE ||
          s.wrapT == TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE) {
        made->setWrapMode(WrapMode::Clamp);
      }
    }
    made->apply();
    out_.textures_.push_back(std::move(made));
    // The model owns the texture; the pointer kept here serves later uses of the same index. It is
    // set only on success.
    textures_[i] = out_.textures_.back().get();
    return textures_[i];
  }

  bool readExternal(const std::string& uri, const std::string& at, const std::string& imageName,
                    std::vector<std::uint8_t>& out) {
    // Decoded before the folder check, so that the check sees the path that is opened:
    // "skin%20a.png" names the file "skin a.png", and an encoded ".." counts as "..".
    const fs::path file = source_.folder / tinygltf::dlib::urldecode(uri);
    if (!insideRoot(file, source_.root)) {
      faults_.warn(at, "image '" + imageName +
                           "' is not a file of the content folder; the "
                           "material is drawn without it");
      return false;
    }
    std::string bytes;
    if (Status s = readRegularFile(file, bytes, kMaxPngFileBytes); !s) {
      faults_.warn(
          at, "image '" + imageName + "': " + s.error() + "; the material is drawn without it");
      return false;
    }
    out.assign(bytes.begin(), bytes.end());
    return true;
  }

  // --- Animations ----------------------------------------------------------------------------

  void readAnimations() {
    // One path per node, by node index; an empty one marks a node outside the chosen scene, which
    // readChannel skips.
    const std::vector<std::string> paths = out_.nodePaths();
    std::set<std::string> names;
    for (std::size_t a = 0; a < doc_.animations.size() && faults_.empty(); ++a) {
      const tinygltf::Animation& ga = doc_.animations[a];
      const std::string at = jsonPath("/animations", a);
      std::string name = ga.name.empty() ? "Animation " + std::to_string(a) : ga.name;
      if (!names.insert(name).second) {
        std::string renamed;
        // The insert both tests a name and reserves it. Only earlier animations are looked at,
        // unlike in uniqueNames: for "Walk", "Walk", "Walk (2)" the second becomes "Walk (2)" and
        // the third "Walk (2) (2)".
        for (int k = 2; !names.insert(renamed = name + " (" + std::to_string(k) + ")").second;
             ++k) {
        }
        faults_.warn(jsonPath(at, "name"),
                     "two animations are named '" + name + "'; the later one is '" + renamed + "'");
        name = renamed;
      }
      auto clip = std::make_unique<AnimationClip>(name);
      // The last key time of all the clip's channels, raised by readChannel; it becomes the clip's
      // length.
      float latest = 0.0f;
      for (std::size_t c = 0; c < ga.channels.size(); ++c) {
        if (!readChannel(ga, c, jsonPath(jsonPath(at, "channels"), c), paths, *clip, latest)) {
          // The fault is recorded already, and build() finds it. The unfinished clip is dropped.
          return;
        }
      }
      // A clip of keys at zero only is a pose: held for one frame's time.
      clip->length = latest > 0.0f ? latest : 1.0f / 60.0f;
      out_.clips_.push_back(std::move(clip));
    }
  }

  // True also for a channel that is skipped with a warning; false only with a fault, which ends
  // the whole read. The track is added to the clip last, so a refused channel leaves nothing
  // behind in it.
  bool readChannel(const tinygltf::Animation& ga, std::size_t index, const std::string& at,
                   const std::vector<std::string>& paths, AnimationClip& clip, float& latest) {
    const tinygltf::AnimationChannel& ch = ga.channels[index];
    // Tested first, because "weights" is a proper glTF path and should not end in the fault for
    // unknown paths below.
    if (ch.target_path == "weights") {
      faults_.warn(jsonPath(at, "target"),
                   "morph weights are not animated; the channel is skipped");
      return true;
    }
    if (ch.target_node < 0 || static_cast<std::size_t>(ch.target_node) >= out_.nodes_.size()) {
      faults_.add(jsonPath(jsonPath(at, "target"), "node"), "names no node of the file");
      return false;
    }
    const std::string& path = paths[static_cast<std::size_t>(ch.target_node)];
    if (path.empty()) {
      faults_.warn(jsonPath(jsonPath(at, "target"), "node"),
                   "names a node outside the model's scene; the channel is skipped");
      return true;
    }
    if (ch.sampler < 0 || static_cast<std::size_t>(ch.sampler) >= ga.samplers.size()) {
      faults_.add(jsonPath(at, "sampler"), "names no sampler of the animation");
      return false;
    }
    const tinygltf::AnimationSampler& s = ga.samplers[static_cast<std::size_t>(ch.sampler)];
    const bool rotation = ch.target_path == "rotation";
    if (!rotation && ch.target_path != "translation" && ch.target_path != "scale") {
      faults_.add(jsonPath(jsonPath(at, "target"), "path"),
                  "'" + ch.target_path + "' is not a path a channel animates");
      return false;
    }
    std::vector<float> times;
    std::vector<float> values;
    int width = 0;
    if (!readFloats(s.input, at + "/sampler input", {TINYGLTF_TYPE_SCALAR}, false, times, width)) {
      return false;
    }
    // Rotations are VEC4 and may be normalised integers; translations and scales must be VEC3
    // floats.
    if (!readFloats(s.output, at + "/sampler output",
                    {rotation ? TINYGLTF_TYPE_VEC4 : TINYGLTF_TYPE_VEC3}, rotation, values,
                    width)) {
      return false;
    }
    const bool cubic = s.interpolation == "CUBICSPLINE";
    const std::size_t keys = times.size();
    const auto w = static_cast<std::size_t>(width);
    // A cubic spline stores three values per key, so 5 keys need 15 values; the other modes need
    // 5. w is 3 or 4 here, as readFloats accepts no other type.
    if (values.size() / w != keys * (cubic ? 3 : 1)) {
      faults_.add(at, "its sampler has " + std::to_string(keys) + " times for " +
                          std::to_string(values.size() / w) + " values");
      return false;
    }
    // Summed over all channels of all animations.
    keyTotal_ += keys;
    if (keyTotal_ > limits_.maxKeys) {
      faults_.add(at, "the animations have more than " + std::to_string(limits_.maxKeys) + " keys");
      return false;
    }
    for (std::size_t k = 0; k < keys; ++k) {
      // Equal neighbours are allowed: 0, 0.5, 0.5 passes, while 0.5, 0.4 does not. Checking from
      // the first key on also rules out negative times.
      if (times[k] < 0.0f || (k > 0 && times[k] < times[k - 1])) {
        faults_.add(at, "its key times are not in order from zero");
        return false;
      }
      latest = std::max(latest, times[k]);
    }
    // Whatever is not STEP plays as linear, cubic splines included: their tangents are dropped.
    const Interpolation mode =
        s.interpolation == "STEP" ? Interpolation::Step : Interpolation::Linear;
    // Of a cubic spline's in-tangent, value and out-tangent, the value.
    const std::size_t first = cubic ? w : 0;
    // For a cubic translation w is 3, so first is 3 and step 9: the value of key 2 starts at 3 + 2
    // * 9 = 21.
    const std::size_t step = cubic ? 3 * w : w;
    if (rotation) {
      RotationTrack track{path, {}};
      track.curve.interpolation = mode;
      for (std::size_t k = 0; k < keys; ++k) {
        const float* v = values.data() + first + k * step;
        Quat q(v[3], v[0], v[1], v[2]);
        const float l = glm::length(q);
        // Normalised, as rounding or integer storage can leave it slightly off length one. A key
        // too short for that becomes no rotation, whereas a node's own rotation would be a fault.
        track.curve.keys.push_back({times[k], l > 1e-6f ? mirrored(q / l) : quatIdentity()});
      }
      clip.rotations.push_back(std::move(track));
    } else {
      Vec3Track track{path, {}};
      track.curve.interpolation = mode;
      const bool translation = ch.target_path == "translation";
      for (std::size_t k = 0; k < keys; ++k) {
        const float* v = values.data() + first + k * step;
        const Vec3 value(v[0], v[1], v[2]);
        // Mirrored in the same way as the nodes' own transforms: translations change sign on z,
        // scales do not.
        track.curve.keys.push_back({times[k], translation ? mirrored(value) : value});
      }
      (translation ? clip.positions : clip.scales).push_back(std::move(track));
    }
    return true;
  }

  const tinygltf::Model& doc_;
  const GltfSource& source_;
  const Shader& lit_;
  // Owns all the materials, textures, meshes and clips made here; the pointers below only borrow
  // from it.
  Model& out_;
  DataFaults& faults_;
  const GltfLimits& limits_;
  std::vector<Material*> materials_;  // by the file's material index, made when first used
  Material* defaultMaterial_ = nullptr;
  std::vector<Texture2D*> textures_;
  // Tells a texture that failed from one not yet tried, as both are null in textures_.
  std::vector<bool> texturesTried_;
  // These three sums cover the whole model and are never reset between meshes or animations.
  // Vertices shared between primitives are counted once.
  std::size_t vertexTotal_ = 0;
  std::size_t indexTotal_ = 0;
  std::size_t keyTotal_ = 0;
};

// The parser's messages, one a line, as one fault each.
void addParserLines(const std::string& text, DataFaults& faults, bool warning) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    // Empty lines give no fault: "a", a blank line and "b" make two.
    if (end > start) {
      std::string line = text.substr(start, end - start);
      if (warning) {
        faults.warn("", line);
      } else {
        faults.add("", line);
      }
    }
    // Without a final newline, end is the text's size, so start goes past it and the loop stops.
    start = end + 1;
  }
}

}  // namespace

bool readGltfModel(std::span<const std::uint8_t> file, const GltfSource& source, const Shader& lit,
                   Model& out, DataFaults& faults, const GltfLimits& limits) {
  // The cheapest test comes first. The container and the JSON are then checked before the parser
  // is let at the same bytes.
  if (file.size() > limits.maxFileBytes) {
    faults.add("", "the file is larger than " + std::to_string(limits.maxFileBytes) + " bytes");
    return false;
  }
  std::string_view json;
  if (!gltf_detail::jsonTextOf(file, json, faults)) return false;
  if (!gltf_detail::precheckGltfJson(json, limits, faults)) return false;
  try {
    tinygltf::TinyGLTF parser;
    // The callbacks get this object's address, so it has to stay in scope until the load below has
    // returned.
    FileAccess access{source.root, limits.maxFileBytes};
    tinygltf::FsCallbacks callbacks{&gltfFileExists, &gltfExpandPath, &gltfReadFile, &gltfWriteFile,
                                    &access};
    parser.SetFsCallbacks(callbacks);
    parser.SetImageLoader(&gltfKeepImage, nullptr);
    tinygltf::Model doc;
    std::string err;
    std::string warn;
    const std::string base = source.folder.string();
    const bool parsed =
        gltf_detail::isGlb(file)
            ? parser.LoadBinaryFromMemory(&doc, &err, &warn, file.data(),
                                          static_cast<unsigned int>(file.size()), base)
            : parser.LoadASCIIFromString(&doc, &err, &warn,
                                         reinterpret_cast<const char*>(file.data()),
                                         static_cast<unsigned int>(file.size()), base);
    // Recorded whether or not the parse worked, so that warnings are there beside the faults.
    addParserLines(warn, faults, true);
    if (!parsed) {
      // The parser may fail without a word; the caller still gets a fault to show.
      addParserLines(err.empty() ? "the file is not a glTF model" : err, faults, false);
      return false;
    }
    // Keeps references into doc, so it must be used up before this block ends.
    Builder builder(doc, source, lit, out, faults, limits);
    return builder.build();
  } catch (const std::bad_alloc&) {
    faults.add("", "there was not memory enough to read the model");
  } catch (const std::exception& e) {
    faults.add("", std::string("the model could not be read: ") + e.what());
  }
  return false;
}

// Pictures and buffers are looked up from the model's own folder, while `root` is the wider folder
// they may not leave.
bool readGltfModelFile(const fs::path& file, const fs::path& root, const Shader& lit, Model& out,
                       DataFaults& faults, const GltfLimits& limits) {
  std::string bytes;
  if (Status s = readRegularFile(file, bytes, limits.maxFileBytes); !s) {
    faults.add("", s.error());
    return false;
  }
  GltfSource source{file.parent_path(), root};
  // The span points into `bytes`, which lives until the read is done.
  return readGltfModel(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                       source, lit, out, faults, limits);
}

}  // namespace platform
