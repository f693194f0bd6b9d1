// The light passes: before the first draw of a list after deferred lighting, the camera's
// opaque draws are drawn again into the G-buffer of its target (positions, normals and the
// colours of the surfaces that take light), in the order they were drawn; the list's draws then
// read it and add their light to the lit image. A frame whose lists draw nothing there never
// fills a G-buffer.
#include <algorithm>
#include <variant>

#include "platform/drivers/gl/detail/GlDevice.h"

namespace platform {

bool GlRenderDevice::Impl::listDraws(const CameraFrame& frame, std::size_t begin) {
  for (std::size_t k = begin + 1; k < frame.commands.size(); ++k) {
    switch (kindOf(frame.commands[k])) {
      case RenderCommandKind::EndList:
        return false;
      case RenderCommandKind::DrawMesh:
      case RenderCommandKind::DrawMeshInstanced:
        return true;
      default:
        break;
    }
  }
  return false;
}

gl::Program* GlRenderDevice::Impl::surfaceProgramFor(const Material& material,
                                                     gl::MaterialPass& pass, bool instanced) {
  gl::Program*& program = instanced ? pass.surfaceInstanced : pass.surface;
  std::vector<gl::SlotValue>& values = instanced ? pass.surfaceInstancedValues : pass.surfaceValues;
  if (program == nullptr) {
    program = &programs->surfaceProgram(instanced);
    resolveValues(material, *program, values);
    // Unlit surfaces keep the light passes' light off them.
    const float lit = pass.program != nullptr && pass.program->lit ? 1.0f : 0.0f;
    for (std::size_t i = 0; i < program->uniforms.size() && i < values.size(); ++i) {
      if (program->uniforms[i].source == gl::UniformSource::SurfaceLit) {
        values[i].value = Vec4(lit, 0.0f, 0.0f, 0.0f);
      }
    }
  }
  return program;
}

bool GlRenderDevice::Impl::readyGBuffer(const CameraFrame& frame) {
  if (gbufferState != 0) return gbufferState > 0;
  gbufferState = -1;
  if (gbuffer == nullptr || !makeGBuffer(*gbuffer, targetWidth, targetHeight)) return false;
  bindFramebuffer(gbuffer->framebuffer);
  // The camera's viewport and scissor hold: the G-buffer has the target's size.
  if (!state.depthWrite) {
    glDepthMask(GL_TRUE);
    state.depthWrite = true;
  }
  const float none[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  const float facing[4] = {0.0f, 0.0f, -1.0f, 0.0f};  // a normal the light passes can take
  const float far = 1.0f;
  glClearBufferfv(GL_COLOR, 0, none);
  glClearBufferfv(GL_COLOR, 1, facing);
  glClearBufferfv(GL_COLOR, 2, none);
  glClearBufferfv(GL_DEPTH, 0, &far);
  for (const gl::DrawItem& item : opaque) drawSurface(frame, item);
  bindFramebuffer(drawFramebuffer);
  gbufferState = 1;
  return true;
}

void GlRenderDevice::Impl::drawSurface(const CameraFrame& frame, const gl::DrawItem& item) {
  const RenderCommand& command = frame.commands[item.command];
  const auto* single = std::get_if<DrawMeshCommand>(&command);
  const auto* many = std::get_if<DrawMeshInstancedCommand>(&command);
  const Mesh* mesh = single != nullptr ? single->mesh.get() : many->mesh.get();
  const Material* material = single != nullptr ? single->material.get() : many->material.get();
  const int subMesh = single != nullptr ? single->subMesh : many->subMesh;
  gl::GpuMesh* gpu = mesh != nullptr ? meshFor(*mesh) : nullptr;
  gl::MaterialPass* pass =
      material != nullptr ? passFor(*material, single != nullptr ? single->pass : 0) : nullptr;
  if (gpu == nullptr || pass == nullptr || subMesh < 0 ||
      subMesh >= static_cast<int>(gpu->subMeshes.size())) {
    return;
  }
  const SubMesh& range = gpu->subMeshes[static_cast<std::size_t>(subMesh)];
  const auto count =
      many != nullptr
          ? static_cast<GLsizei>(std::min<std::size_t>(many->matrices.size(), gl::kMaxInstances))
          : GLsizei{1};
  if (range.indexCount == 0 || count == 0) return;
  gl::RenderState s;
  s.cull = pass->state.cull;
  applyState(s);
  const bool instanced = many != nullptr;
  gl::Program& program = *surfaceProgramFor(*material, *pass, instanced);
  const auto& values = instanced ? pass->surfaceInstancedValues : pass->surfaceValues;
  useProgram(program);
  uploadValues(program, &values, material->version(), values, nullptr);
  const auto* first = reinterpret_cast<const void*>(range.indexStart * sizeof(std::uint32_t));
  if (instanced) {
    uploadInstances(*many, count);
    uploadObject(program, many->matrices.front());
    bindVao(gpu->vao);
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(range.indexCount), GL_UNSIGNED_INT,
                            first, count);
  } else {
    uploadObject(program, single->matrix);
    bindVao(gpu->vao);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(range.indexCount), GL_UNSIGNED_INT, first);
  }
  ++frameStats.drawCalls;
  ++frameStats.surfaceDraws;
}

}  // namespace platform
