// The interface's part of the GL device: runs of quads and glyph runs, batched by the
// InterfaceBatcher, streamed into one vertex buffer and drawn a batch at a time with the
// interface program. Every quad shares one index pattern, made once for as many quads as the
// largest run so far.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/drivers/gl/detail/GlDevice.h"

namespace platform {

// Creates the vertex array and its two buffers and records the vertex layout once, so
// drawInterface only has to bind the array and refill the buffers. The index buffer gets no
// storage here; drawInterface fills it when first needed.
bool GlRenderDevice::Impl::startInterface() {
  glGenVertexArrays(1, &interfaceVao);
  glGenBuffers(1, &interfaceBuffer);
  glGenBuffers(1, &interfaceIndices);
  bindVao(interfaceVao);
  // Each glVertexAttribPointer records the buffer bound at that moment, so this bind must precede
  // them. The layout stays valid when the buffer's storage is later replaced, as its name does not
  // change.
  glBindBuffer(GL_ARRAY_BUFFER, interfaceBuffer);
  interfaceCapacity = 64 * 1024;
  glBufferData(GL_ARRAY_BUFFER, interfaceCapacity, nullptr, GL_STREAM_DRAW);
  const auto stride = static_cast<GLsizei>(sizeof(InterfaceVertex));
  const auto at = [](std::size_t offset) { return reinterpret_cast<const void*>(offset); };
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(InterfaceVertex, position)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(InterfaceVertex, uv)));
  glEnableVertexAttribArray(3);
  // Colours are four bytes, normalised so that 255 reaches the shader as 1.0.
  glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        at(offsetof(InterfaceVertex, color)));
  glEnableVertexAttribArray(5);
  glVertexAttribPointer(5, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(InterfaceVertex, canvas)));
  glEnableVertexAttribArray(6);
  glVertexAttribPointer(6, 1, GL_FLOAT, GL_FALSE, stride, at(offsetof(InterfaceVertex, textured)));
  glEnableVertexAttribArray(7);
  glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(InterfaceVertex, clip)));
  // The element buffer is part of the vertex array's state.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, interfaceIndices);
  // The vertex array is unbound through the cache, so later index buffer binds cannot alter it.
  bindVao(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  return true;
}

// Deletes what was made and zeroes the names, so a second call does nothing and drawInterface
// returns early on the missing vertex array.
void GlRenderDevice::Impl::freeInterface() {
  if (interfaceIndices != 0) glDeleteBuffers(1, &interfaceIndices);
  if (interfaceBuffer != 0) glDeleteBuffers(1, &interfaceBuffer);
  if (interfaceVao != 0) glDeleteVertexArrays(1, &interfaceVao);
  interfaceIndices = interfaceBuffer = interfaceVao = 0;
}

// Turns a run of interface commands into quads, uploads them all in one go, then makes one draw
// call per batch with its own texture. Batches are drawn in the batcher's order, which matters
// because they blend over each other.
void GlRenderDevice::Impl::drawInterface(std::span<const RenderCommand> commands) {
  InterfaceBatcher& batcher = interfaceBatcher;
  batcher.build(commands, overlay);
  const std::size_t quads = batcher.quadCount();
  if (quads == 0 || interfaceVao == 0) return;

  // Must come before the index upload: the element buffer target belongs to the bound vertex
  // array, so the data would otherwise go to another array's buffer.
  bindVao(interfaceVao);
  if (quads > interfaceIndexQuads) {
    // Covers at least twice the former number of quads: from 100, a run of 120 makes 200 and a run
    // of 300 makes 300.
    const std::size_t cover = std::max(quads, interfaceIndexQuads * 2);
    std::vector<std::uint32_t> indices(cover * kIndicesPerQuad);
    for (std::size_t q = 0; q < cover; ++q) {
      const auto v = static_cast<std::uint32_t>(q * kVerticesPerQuad);
      std::uint32_t* i = indices.data() + q * kIndicesPerQuad;
      // Two triangles share the diagonal from the first corner to the third: quad 0 uses 0, 1, 2
      // and 0, 2, 3.
      i[0] = v;
      i[1] = v + 1;
      i[2] = v + 2;
      i[3] = v;
      i[4] = v + 2;
      i[5] = v + 3;
    }
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    interfaceIndexQuads = cover;
  }
  const auto bytes = static_cast<GLsizeiptr>(batcher.vertices().size_bytes());
  glBindBuffer(GL_ARRAY_BUFFER, interfaceBuffer);
  // The buffer only grows, and a smaller run overwrites its front part.
  if (bytes > interfaceCapacity) {
    interfaceCapacity = std::max<GLsizeiptr>(bytes, interfaceCapacity * 2);
    glBufferData(GL_ARRAY_BUFFER, interfaceCapacity, nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, batcher.vertices().data());
  glBindBuffer(GL_ARRAY_BUFFER, 0);

  gl::RenderState s;
  s.blend = true;
  s.src = GL_SRC_ALPHA;
  s.dst = GL_ONE_MINUS_SRC_ALPHA;
  s.cull = 0;
  s.depthWrite = false;
  // Outside the overlay the interface is hidden by nearer scene objects, but it writes no depth,
  // so its quads do not hide one another.
  s.depthTest = !overlay;
  applyState(s);
  gl::Program& program = programs->interfaceProgram();
  useProgram(program);
  // Stays -1 when the program samples no texture, and the batches are then drawn without binding
  // one.
  int unit = -1;
  for (const gl::UniformSlot& slot : program.uniforms) {
    if (slot.source == gl::UniformSource::Texture) unit = slot.unit;
  }
  lastValues = nullptr;  // the texture unit is the interface's now
  for (const InterfaceBatch& batch : batcher.batches()) {
    if (batch.quadCount == 0) continue;
    if (unit >= 0) {
      const gl::GpuTexture* gpu = batch.texture != nullptr ? textureFor(*batch.texture) : nullptr;
      // Batches without a texture, or whose texture is not usable, get the white one, so the unit
      // does not keep the previous batch's texture.
      bindTexture(unit, gpu != nullptr && gpu->usable ? gpu->id : whiteTexture);
    }
    // The shared index pattern runs over all quads in order, so a batch is a slice of it: the byte
    // offset is its first quad times the indices per quad times 4.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.quadCount * kIndicesPerQuad),
                   GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<std::size_t>(batch.firstQuad) *
                                                 kIndicesPerQuad * sizeof(std::uint32_t)));
    ++frameStats.drawCalls;
    ++frameStats.interfaceDraws;
    frameStats.interfaceQuads += static_cast<int>(batch.quadCount);
  }
}

}  // namespace platform
