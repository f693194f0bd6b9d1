// GPU copies of the meshes, textures and materials the frames use: uploaded when first seen or
// when their versions move on, freed when released. Meshes and textures too large for the
// device are logged once and not drawn (textures draw white instead). Render textures are
// GlTargets.cpp's.
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/drivers/gl/detail/GlDevice.h"

namespace platform {

namespace {

// uploadMesh writes the streams in this order and derives the attribute offsets from it. With
// 4-byte floats a vertex is 48 bytes, and its parts begin at bytes 0, 12, 24 and 32.
constexpr std::size_t kFloatsPerVertex = 12;  // position 3, normal 3, uv 2, colour 4

// Turns a material's blend number into GL's factor; 5 and 10, for example, give the usual alpha
// blend. A number outside 0 to 10 gives the fallback, which stateOf picks so that the factor has
// no effect: one for the source, zero for the destination.
GLenum blendFactorOf(int value, GLenum fallback) {
  switch (value) {
    case 0:
      return GL_ZERO;
    case 1:
      return GL_ONE;
    case 2:
      return GL_DST_COLOR;
    case 3:
      return GL_SRC_COLOR;
    case 4:
      return GL_ONE_MINUS_DST_COLOR;
    case 5:
      return GL_SRC_ALPHA;
    case 6:
      return GL_ONE_MINUS_SRC_COLOR;
    case 7:
      return GL_DST_ALPHA;
    case 8:
      return GL_ONE_MINUS_DST_ALPHA;
    case 9:
      return GL_SRC_ALPHA_SATURATE;
    case 10:
      return GL_ONE_MINUS_SRC_ALPHA;
    default:
      return fallback;
  }
}

// Tells resolveValues which getter to ask: these types take the material's float, the others its
// vector.
bool takesOneValue(GLenum type) {
  return type == GL_FLOAT || type == GL_INT || type == GL_BOOL || type == GL_UNSIGNED_INT;
}

}  // namespace

// The mesh's address is the key, so an entry has to be freed before another mesh can appear at the
// same address. Null means the mesh cannot be drawn in its present version.
gl::GpuMesh* GlRenderDevice::Impl::meshFor(const Mesh& mesh) {
  auto [it, added] = meshes.try_emplace(&mesh);
  gl::GpuMesh& gpu = it->second;
  if (added || gpu.version != mesh.version()) uploadMesh(mesh, gpu);
  return gpu.usable ? &gpu : nullptr;
}

void GlRenderDevice::Impl::uploadMesh(const Mesh& mesh, gl::GpuMesh& gpu) {
  const bool first = gpu.vao == 0;
  // The version is noted before any of the early returns, so a mesh that is empty, too large or
  // out of memory is not tried again on each request, only when its version changes.
  gpu.version = mesh.version();
  gpu.subMeshes = mesh.subMeshes();
  gpu.usable = false;
  const std::size_t count = mesh.vertexCount();
  if (count == 0 || mesh.indices().empty()) return;
  if (count > options.maxMeshVertices) {
    if (first) {
      log.error("GL: mesh '" + mesh.name() + "' has " + std::to_string(count) +
                " vertices, more than the device takes (" +
                std::to_string(options.maxMeshVertices) + "): it is not drawn");
    }
    return;
  }
  if (gpu.vao == 0) {
    glGenVertexArrays(1, &gpu.vao);
    glGenBuffers(1, &gpu.vertices);
    glGenBuffers(1, &gpu.indices);
  }
  // Missing streams are filled in, so every program finds all four inputs.
  scratch.resize(count * kFloatsPerVertex);
  const auto& positions = mesh.positions();
  const auto& normals = mesh.normals();
  const auto& uvs = mesh.uvs();
  const auto& colors = mesh.colors();
  for (std::size_t i = 0; i < count; ++i) {
    float* v = scratch.data() + i * kFloatsPerVertex;
    v[0] = positions[i].x;
    v[1] = positions[i].y;
    v[2] = positions[i].z;
    // The fallback is chosen per vertex, so a stream shorter than the positions is used as far as
    // it goes and filled in after that.
    const Vec3 n = i < normals.size() ? normals[i] : kVec3Back;
    v[3] = n.x;
    v[4] = n.y;
    v[5] = n.z;
    const Vec2 uv = i < uvs.size() ? uvs[i] : Vec2(0.0f);
    v[6] = uv.x;
    v[7] = uv.y;
    const Color c = i < colors.size() ? colors[i] : kColorWhite;
    v[8] = c.r;
    v[9] = c.g;
    v[10] = c.b;
    v[11] = c.a;
  }
  // Clears errors left by earlier calls, so that the out-of-memory test at the end speaks of this
  // upload alone.
  while (glGetError() != GL_NO_ERROR) {
  }
  // The vertex array has to be bound before the index buffer, because the index buffer binding is
  // stored in whichever vertex array is current.
  bindVao(gpu.vao);
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vertices);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch.size() * sizeof(float)),
               scratch.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indices);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(mesh.indices().size() * sizeof(std::uint32_t)),
               mesh.indices().data(), GL_STATIC_DRAW);
  // The layout is recorded once. Later uploads refill the same buffers, and the vertex array goes
  // on pointing to them.
  if (first) {
    const auto stride = static_cast<GLsizei>(kFloatsPerVertex * sizeof(float));
    const GLint sizes[] = {3, 3, 2, 4};
    std::size_t offset = 0;
    for (GLuint a = 0; a < 4; ++a) {
      glEnableVertexAttribArray(a);
      // The call records the buffer bound to GL_ARRAY_BUFFER at this moment, so the mesh's
      // vertices must still be bound here and the instance buffer only afterwards.
      glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(offset * sizeof(float)));
      offset += static_cast<std::size_t>(sizes[a]);
    }
    // Every mesh's vertex array refers to this one shared buffer, so it must exist before the
    // first mesh is uploaded and keep its name from then on.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    for (GLuint column = 0; column < 4; ++column) {
      const GLuint a = gl::kInstanceMatrixLocation + column;
      glEnableVertexAttribArray(a);
      glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, sizeof(Mat4),
                            reinterpret_cast<const void*>(column * sizeof(Vec4)));
      // The divisor makes the matrix advance once per instance and not once per vertex.
      glVertexAttribDivisor(a, 1);
    }
  }
  // Released first, so that an index buffer bound later by other code does not replace this mesh's
  // own.
  bindVao(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  // The GL objects are kept although the mesh is not usable; a later version fills them again
  // without setting up the layout.
  if (glGetError() == GL_OUT_OF_MEMORY) {
    log.error("GL: mesh '" + mesh.name() + "' does not fit in the device's memory (" +
              std::to_string(count) + " vertices): it is not drawn");
    return;
  }
  gpu.usable = true;
}

void GlRenderDevice::Impl::freeMesh(gl::GpuMesh& gpu) {
  // The array is unbound before it is deleted. GL may give the same name to a new one, and
  // state.vao must not go on naming the old.
  if (state.vao == gpu.vao) bindVao(0);
  if (gpu.vao != 0) glDeleteVertexArrays(1, &gpu.vao);
  if (gpu.vertices != 0) glDeleteBuffers(1, &gpu.vertices);
  if (gpu.indices != 0) glDeleteBuffers(1, &gpu.indices);
  // Clearing the record sets its names back to 0, so freeing it twice deletes nothing the second
  // time.
  gpu = gl::GpuMesh{};
}

// Pixels and sampling are kept up to date apart: a changed upload count sends the pixels again,
// while a changed filter or wrap mode only sets parameters. Null means the texture has no usable
// copy.
gl::GpuTexture* GlRenderDevice::Impl::textureFor(const Texture2D& texture) {
  auto [it, added] = textures.try_emplace(&texture);
  gl::GpuTexture& gpu = it->second;
  if (added || gpu.uploads != texture.uploadCount()) uploadTexture(texture, gpu);
  if (!gpu.usable) return nullptr;
  const int filter = static_cast<int>(texture.filterMode());
  const int wrap = static_cast<int>(texture.wrapMode());
  if (gpu.filter != filter || gpu.wrap != wrap) {
    bindTexture(0, gpu.id);
    // This covers a texture switched to trilinear after its upload; one that was trilinear already
    // got its mipmaps in uploadTexture.
    if (texture.filterMode() == FilterMode::Trilinear && !gpu.mipmaps) {
      glGenerateMipmap(GL_TEXTURE_2D);
      gpu.mipmaps = true;
    }
    const GLint magnify = texture.filterMode() == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    // Only trilinear may use a mipmap filter. GL's default minifying filter needs mipmaps too, and
    // a texture without them would count as incomplete, so the parameters must be set before the
    // first draw.
    const GLint minify =
        texture.filterMode() == FilterMode::Trilinear ? GL_LINEAR_MIPMAP_LINEAR : magnify;
    setSampling(gpu.id, minify, magnify, texture.wrapMode());
    gpu.filter = filter;
    gpu.wrap = wrap;
  }
  return &gpu;
}

// Binds the texture to unit 0 and leaves it there. Any wrap mode other than clamp repeats.
void GlRenderDevice::Impl::setSampling(GLuint id, GLint minify, GLint magnify, WrapMode wrap) {
  bindTexture(0, id);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minify);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magnify);
  const GLint edge = wrap == WrapMode::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, edge);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, edge);
}

void GlRenderDevice::Impl::uploadTexture(const Texture2D& texture, gl::GpuTexture& gpu) {
  // A negative count marks a record that has not been through an upload yet. It is replaced before
  // the size checks, so a texture that is refused is not tried again until its count changes.
  const bool first = gpu.uploads < 0;
  gpu.uploads = texture.uploadCount();
  gpu.usable = false;
  const int side = std::max(texture.width(), texture.height());
  if (texture.width() <= 0 || texture.height() <= 0) return;
  if (side > maxTextureSide) {
    if (first) {
      log.error("GL: texture '" + texture.name() + "' is " + std::to_string(texture.width()) + "x" +
                std::to_string(texture.height()) + ", larger than the device takes (" +
                std::to_string(maxTextureSide) + " a side): it is drawn white");
    }
    return;
  }
  if (gpu.id == 0) glGenTextures(1, &gpu.id);
  while (glGetError() != GL_NO_ERROR) {
  }
  bindTexture(0, gpu.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Row 0 is the bottom row, as GL takes it. A picture replaced every frame (a camera's, a
  // video's) keeps its storage.
  const bool inPlace = !first && gpu.width == texture.width() && gpu.height == texture.height();
  // Storage is reused only when the last successful upload had the same size, as with a 640x480
  // picture sent each frame. After running out of memory the recorded size is 0x0, so the next try
  // allocates afresh.
  if (inPlace) {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, texture.width(), texture.height(), GL_RGBA,
                    GL_UNSIGNED_BYTE, texture.pixelBytes().data());
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width(), texture.height(), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, texture.pixelBytes().data());
  }
  // The upload replaced level 0 only. Older mipmaps would still show the previous picture, so they
  // count as gone and are made again if the filter needs them.
  gpu.mipmaps = false;
  if (texture.filterMode() == FilterMode::Trilinear) {
    glGenerateMipmap(GL_TEXTURE_2D);
    gpu.mipmaps = true;
  }
  gpu.filter = -1;  // applied by textureFor
  if (glGetError() == GL_OUT_OF_MEMORY) {
    gpu.width = gpu.height = 0;
    log.error("GL: texture '" + texture.name() +
              "' does not fit in the device's memory: it is "
              "drawn white");
    return;
  }
  gpu.width = texture.width();
  gpu.height = texture.height();
  gpu.usable = true;
}

void GlRenderDevice::Impl::freeTexture(gl::GpuTexture& gpu) {
  // The binding is forgotten before the name is deleted, since GL may hand out the same name for
  // the next texture.
  forgetBound(gpu.id);
  if (gpu.id != 0) glDeleteTextures(1, &gpu.id);
  gpu = gl::GpuTexture{};
}

// The ordinal is given when the material is first seen and survives later changes, while passes
// and values are worked out again whenever the version differs.
gl::GpuMaterial* GlRenderDevice::Impl::materialFor(const Material& material) {
  auto [it, added] = materials.try_emplace(&material);
  gl::GpuMaterial& gpu = it->second;
  if (added) gpu.ordinal = materialsSeen++;
  if (added || !gpu.resolved || gpu.version != material.version()) {
    resolveMaterial(material, gpu);
  }
  return &gpu;
}

gl::MaterialPass* GlRenderDevice::Impl::passFor(const Material& material, int pass) {
  gl::GpuMaterial* gpu = materialFor(material);
  if (gpu->passes.empty()) return nullptr;
  // A negative pass means the first one, so -1 gives pass 0. A number beyond the last pass gives
  // null, not the last pass. The pointer returned holds until the material is resolved again,
  // which may resize the list.
  const auto index = static_cast<std::size_t>(std::clamp(pass, 0, 1 << 20));
  if (index >= gpu->passes.size()) return nullptr;
  return &gpu->passes[index];
}

gl::RenderState GlRenderDevice::Impl::stateOf(const Material& material) const {
  gl::RenderState s;
  const bool src = material.hasFloat("_SrcBlend");
  const bool dst = material.hasFloat("_DstBlend");
  // One blend property is enough to take this branch, and the missing one counts as one for the
  // source or zero for the destination.
  if (src || dst) {
    s.src = src ? blendFactorOf(material.getInt("_SrcBlend"), GL_ONE) : GL_ONE;
    s.dst = dst ? blendFactorOf(material.getInt("_DstBlend"), GL_ZERO) : GL_ZERO;
    // One and zero simply replace what is there, so that pair leaves blending off and the material
    // opaque.
    s.blend = !(s.src == GL_ONE && s.dst == GL_ZERO);
  } else {
    // A main colour that lets the background through makes the material transparent.
    const Shader* shader = material.shader().get();
    // Taken only when the material names no blend factors. An alpha of 0.5 blends; the limit just
    // under 1 lets small rounding pass as opaque.
    if (shader != nullptr && material.hasColor(shader->mainColorProperty()) &&
        material.color().a < 0.999f) {
      s.blend = true;
      s.src = GL_SRC_ALPHA;
      s.dst = GL_ONE_MINUS_SRC_ALPHA;
    }
  }
  s.transparent = s.blend;
  // Transparent surfaces leave depth alone by default, so they do not hide what is drawn behind
  // them later. An explicit _ZWrite wins either way.
  s.depthWrite = material.hasFloat("_ZWrite") ? material.getInt("_ZWrite") != 0 : !s.transparent;
  s.cull = material.hasFloat("_Cull") ? std::clamp(material.getInt("_Cull"), 0, 2) : 2;
  return s;
}

void GlRenderDevice::Impl::resolveMaterial(const Material& material, gl::GpuMaterial& gpu) {
  gpu.version = material.version();
  gpu.resolved = true;
  const Shader* shader = material.shader().get();
  const int passes = shader != nullptr ? shader->passCount() : 1;
  // There is at least one pass, so a material without a shader still draws, with the plain
  // program.
  gpu.passes.resize(static_cast<std::size_t>(std::max(passes, 1)));
  const ShaderVariantKey variant = material.variantKey();
  const gl::RenderState drawState = stateOf(material);
  // A light's volume: added to the lit image over every surface it covers, its back faces drawn
  // so it covers them once whether the camera is inside it or not.
  gl::RenderState lightState = drawState;
  // A material that sets either blend factor keeps its own blending for lights too.
  if (!material.hasFloat("_SrcBlend") && !material.hasFloat("_DstBlend")) {
    lightState.blend = true;
    lightState.src = GL_ONE;
    lightState.dst = GL_ONE;
  }
  lightState.depthWrite = false;
  lightState.depthTest = false;
  if (!material.hasFloat("_Cull")) lightState.cull = 1;
  for (int p = 0; p < static_cast<int>(gpu.passes.size()); ++p) {
    gl::MaterialPass& pass = gpu.passes[static_cast<std::size_t>(p)];
    pass.state = drawState;
    pass.keyStamp = 0;
    pass.ordinal = gpu.ordinal;
    pass.lightState = lightState;
    // The instanced and surface programs may belong to the shader the material had before, so they
    // are dropped together with their values.
    pass.instanced = nullptr;
    pass.instancedValues.clear();
    pass.surface = nullptr;
    pass.surfaceInstanced = nullptr;
    pass.surfaceValues.clear();
    pass.surfaceInstancedValues.clear();
    // The null test must come first, as the second one reads the shader.
    if (shader == nullptr || shader->program(p).empty()) {
      pass.program = &programs->plainProgram(false);
    } else {
      const std::string label = "'" + shader->name() + "' pass " + std::to_string(p) + " (" +
                                std::string(shader->passName(p)) + ")";
      pass.program = &programs->get(shader->program(p), label, variant, false);
    }
    // The values follow the program actually chosen, which may be the plain or the error program,
    // so the two always fit together.
    resolveValues(material, *pass.program, pass.values);
  }
}

// Entry i of the result belongs to uniform i of the program, so a list made for one program must
// not be used with another.
void GlRenderDevice::Impl::resolveValues(const Material& material, const gl::Program& program,
                                         std::vector<gl::SlotValue>& out) {
  out.resize(program.uniforms.size());
  for (std::size_t i = 0; i < program.uniforms.size(); ++i) {
    const gl::UniformSlot& slot = program.uniforms[i];
    gl::SlotValue& v = out[i];
    // The list is reused between calls; resetting the entry keeps an old texture or global mark
    // from showing through.
    v = gl::SlotValue{};
    switch (slot.source) {
      case gl::UniformSource::Value:
        // The main colour goes through material.color(), because the material's shader may keep it
        // under another property name.
        if (slot.name == "u_mainColor") {
          v.value = toVec4(material.color());
        } else if (takesOneValue(slot.type) && material.hasFloat(slot.name)) {
          v.value = Vec4(material.getFloat(slot.name), 0.0f, 0.0f, 0.0f);
        } else if (!takesOneValue(slot.type) && material.hasVector(slot.name)) {
          v.value = material.getVector(slot.name);
        } else {
          // The material has no value of the matching kind, so the entry is marked to come from
          // the global table, where the slot holds its index.
          v.fromGlobal = true;
        }
        break;
      case gl::UniformSource::ScaleOffset: {
        const std::string& texture =
            slot.texture == "u_mainTexture" ? material.mainTextureProperty() : slot.texture;
        // Scale goes to xy and offset to zw, the order in which the surface shader reads them.
        v.value = Vec4(material.getTextureScale(texture), material.getTextureOffset(texture));
        break;
      }
      case gl::UniformSource::Texture: {
        const std::string& texture =
            slot.name == "u_mainTexture" ? material.mainTextureProperty() : slot.name;
        // Both kinds of texture are recorded as the material gives them; no choice between them is
        // made here.
        v.texture = material.getTexture(texture);
        v.renderTexture = material.getRenderTexture(texture);
        break;
      }
      // The remaining sources, such as matrices, lights and the G-buffer, do not come from the
      // material, so their entries stay at the default.
      default:
        break;
    }
  }
}

}  // namespace platform
