// Render textures and G-buffers: the framebuffers the device draws into besides the screen.
// A render texture is made when it is first seen and again when its version moves on; one that
// cannot be made (no pixels, larger than the device takes, a framebuffer the driver refuses) is
// logged once a version: cameras drawing into it draw nothing, and materials show it white.
#include <algorithm>
#include <string>

#include "platform/drivers/gl/detail/GlDevice.h"

namespace platform {

namespace {

std::string sizeText(int width, int height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

// Drops the GL errors of earlier calls, so the next glGetError speaks of what follows.
void clearGlErrors() {
  // GL may hold several error flags and hands out one a call, so this asks until none is left.
  while (glGetError() != GL_NO_ERROR) {
  }
}

// Allocates one level of storage with no pixels uploaded. The filter must be one without mipmaps,
// since GL's default minifying filter would leave a one-level texture incomplete. The new texture
// stays bound on the active unit without being noted in state.textures, so the callers write that
// entry themselves.
GLuint makeBufferTexture(GLint internalFormat, GLenum format, GLenum type, int width, int height,
                         GLint filter) {
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, format, type, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return id;
}

}  // namespace

// Run before a texture is deleted. GL itself unbinds a deleted texture and may give its number to
// a new one; an entry still holding the old number would make that new texture look bound already.
void GlRenderDevice::Impl::forgetBound(GLuint texture) {
  if (texture == 0) return;
  lastValues = nullptr;
  for (GLuint& bound : state.textures) {
    if (bound == texture) bound = 0;
  }
}

// Skips the GL call when the framebuffer is already bound. That holds only while each bind in this
// file goes through here, because boundFramebuffer is the record it trusts.
void GlRenderDevice::Impl::bindFramebuffer(GLuint id) {
  if (boundFramebuffer == id) return;
  glBindFramebuffer(GL_FRAMEBUFFER, id);
  boundFramebuffer = id;
}

gl::GpuTarget* GlRenderDevice::Impl::targetFor(const RenderTexture& texture) {
  auto [it, added] = targets.try_emplace(&texture);
  gl::GpuTarget& gpu = it->second;
  // A new entry is built whatever its version says. A failed build keeps its version too, so if
  // version 3 fails, later calls return null without trying or logging again until the version
  // moves on.
  if (added || gpu.version != texture.version()) makeRenderTarget(texture, gpu);
  if (!gpu.usable) return nullptr;
  const int filter = texture.filterMode() == FilterMode::Point ? 0 : 1;
  const int wrap = static_cast<int>(texture.wrapMode());
  // Filter and wrap can change without a new version, so they are compared at each use and sent to
  // GL only when they differ.
  if (gpu.filter != filter || gpu.wrap != wrap) {
    const GLint sample = filter == 0 ? GL_NEAREST : GL_LINEAR;
    setSampling(gpu.color, sample, sample, texture.wrapMode());
    gpu.filter = filter;
    gpu.wrap = wrap;
  }
  return &gpu;
}

// Leaves gpu.usable false on each early return and sets it only at the very end, so targetFor
// never hands out a half-made target.
void GlRenderDevice::Impl::makeRenderTarget(const RenderTexture& texture, gl::GpuTarget& gpu) {
  freeRenderTarget(gpu);
  gpu.version = texture.version();
  const int w = texture.width();
  const int h = texture.height();
  const std::string fallback = ": cameras drawing into it draw nothing and it shows white";
  const std::string name = "GL: render texture '" + texture.name() + "'";
  if (w <= 0 || h <= 0) {
    log.error(name + " is " + sizeText(w, h) + " and has no pixels" + fallback);
    return;
  }
  // The smaller limit counts even when no depth buffer is asked for: with 16384 for textures and
  // 8192 for renderbuffers, a side of 10000 is refused.
  const int limit = std::min(maxTextureSide, maxRenderbuffer);
  if (w > limit || h > limit) {
    log.error(name + " is " + sizeText(w, h) + ", larger than the device takes (" +
              std::to_string(limit) + " a side)" + fallback);
    return;
  }
  clearGlErrors();
  const bool half = texture.format() == RenderTextureFormat::RGBAHalf;
  gpu.color = makeBufferTexture(half ? GL_RGBA16F : GL_RGBA8, GL_RGBA,
                                half ? GL_HALF_FLOAT : GL_UNSIGNED_BYTE, w, h, GL_LINEAR);
  // makeBufferTexture bound the texture behind the record's back, so the active unit's entry is
  // corrected here. A negative activeUnit counts as unit 0.
  state.textures[static_cast<std::size_t>(std::max(state.activeUnit, 0))] = gpu.color;
  lastValues = nullptr;
  glGenFramebuffers(1, &gpu.framebuffer);
  bindFramebuffer(gpu.framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gpu.color, 0);
  if (texture.depthBits() > 0) {
    glGenRenderbuffers(1, &gpu.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, gpu.depth);
    // More than 16 depth bits gives 24 bits with a stencil, and the attachment point below must
    // match that choice. So 24 takes the combined format, 16 the plain one, and 0 makes no depth
    // buffer at all.
    glRenderbufferStorage(GL_RENDERBUFFER,
                          texture.depthBits() > 16 ? GL_DEPTH24_STENCIL8 : GL_DEPTH_COMPONENT16, w,
                          h);
    glFramebufferRenderbuffer(
        GL_FRAMEBUFFER,
        texture.depthBits() > 16 ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
        GL_RENDERBUFFER, gpu.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
  }
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  // Read after the status so that it also reports a failed allocation in the calls since
  // clearGlErrors.
  const GLenum error = glGetError();
  if (status != GL_FRAMEBUFFER_COMPLETE || error != GL_NO_ERROR) {
    log.error(name + ": no framebuffer for " + sizeText(w, h) + (half ? " half-float" : "") +
              " (status " + std::to_string(status) + ", error " + std::to_string(error) + ")" +
              fallback);
    // Freeing unbinds the refused framebuffer by binding 0, so the one being drawn into must be
    // bound again afterwards.
    freeRenderTarget(gpu);
    bindFramebuffer(drawFramebuffer);
    return;
  }
  // A new picture is black until a camera draws into it. Made in the middle of a camera's
  // frame, the frame's framebuffer, viewport and scissor are put back.
  const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
  GLint saved[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, saved);
  // The scissor would limit the clear to its rectangle and leave the rest of the new picture
  // undefined.
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, w, h);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  GLbitfield mask = GL_COLOR_BUFFER_BIT;
  if (gpu.depth != 0) {
    // glClear leaves depth untouched while depth writes are off. The state record is changed along
    // with GL, so later depth changes start from the true value.
    glDepthMask(GL_TRUE);
    state.depthWrite = true;
    mask |= GL_DEPTH_BUFFER_BIT;
  }
  glClear(mask);
  glViewport(saved[0], saved[1], saved[2], saved[3]);
  if (scissor == GL_TRUE) glEnable(GL_SCISSOR_TEST);
  bindFramebuffer(drawFramebuffer);
  gpu.width = w;
  gpu.height = h;
  gpu.usable = true;
}

void GlRenderDevice::Impl::freeRenderTarget(gl::GpuTarget& gpu) {
  // If the frame is drawing into this very target, drawing falls back to framebuffer 0, so that no
  // later bindFramebuffer(drawFramebuffer) names a deleted one.
  if (gpu.framebuffer != 0 && drawFramebuffer == gpu.framebuffer) drawFramebuffer = 0;
  if (boundFramebuffer == gpu.framebuffer && gpu.framebuffer != 0) bindFramebuffer(0);
  forgetBound(gpu.color);
  if (gpu.framebuffer != 0) glDeleteFramebuffers(1, &gpu.framebuffer);
  if (gpu.color != 0) glDeleteTextures(1, &gpu.color);
  if (gpu.depth != 0) glDeleteRenderbuffers(1, &gpu.depth);
  // The version survives the reset; without it a failed target would look out of date and be
  // rebuilt at each use.
  const std::uint64_t version = gpu.version;
  gpu = gl::GpuTarget{};
  gpu.version = version;
}

GLuint GlRenderDevice::Impl::renderTextureId(const RenderTexture& texture) {
  // A picture cannot be read while it is being drawn.
  if (&texture == drawingInto) return whiteTexture;
  const gl::GpuTarget* gpu = targetFor(texture);
  return gpu != nullptr ? gpu->color : whiteTexture;
}

bool GlRenderDevice::Impl::makeGBuffer(gl::GBuffer& g, int w, int h) {
  // A failure is remembered for its size just like a success, so asking again for the same size
  // neither allocates nor logs.
  if (g.width == w && g.height == h && (g.usable || g.failed)) return g.usable;
  freeGBuffer(g);
  g.width = w;
  g.height = h;
  if (!floatBuffers) {
    g.failed = true;
    // Logged once whatever sizes are asked for later, since the lack belongs to the device and not
    // to a size.
    if (!deferredLogged) {
      log.error(
          "GL: no float colour buffers here (EXT_color_buffer_float): lists after deferred "
          "lighting are not drawn");
      deferredLogged = true;
    }
    return false;
  }
  clearGlErrors();
  // Nearest filtering gives each pixel back as it was written, without blending positions or
  // normals of neighbouring surfaces.
  g.position = makeBufferTexture(GL_RGBA32F, GL_RGBA, GL_FLOAT, w, h, GL_NEAREST);
  g.normal = makeBufferTexture(GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, w, h, GL_NEAREST);
  g.albedo = makeBufferTexture(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, w, h, GL_NEAREST);
  // The three textures were bound in turn on the same unit, so the last one, albedo, is what it
  // holds now.
  state.textures[static_cast<std::size_t>(std::max(state.activeUnit, 0))] = g.albedo;
  lastValues = nullptr;
  glGenRenderbuffers(1, &g.depth);
  glBindRenderbuffer(GL_RENDERBUFFER, g.depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glGenFramebuffers(1, &g.framebuffer);
  bindFramebuffer(g.framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g.position, 0);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, g.normal, 0);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT2, GL_TEXTURE_2D, g.albedo, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, g.depth);
  const GLenum buffers[3] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1, GL_COLOR_ATTACHMENT2};
  // The draw buffer list belongs to the bound framebuffer, so it is set while this one is bound.
  // Shader outputs 0, 1 and 2 land in position, normal and albedo.
  glDrawBuffers(3, buffers);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  const GLenum error = glGetError();
  bindFramebuffer(drawFramebuffer);
  if (status != GL_FRAMEBUFFER_COMPLETE || error != GL_NO_ERROR) {
    log.error("GL: no G-buffer for " + sizeText(w, h) + " (status " + std::to_string(status) +
              ", error " + std::to_string(error) +
              "): lists after deferred lighting are not drawn there");
    // Freeing also wipes the size, so size and failure are written again for the check at the top
    // to find.
    freeGBuffer(g);
    g.width = w;
    g.height = h;
    g.failed = true;
    return false;
  }
  g.usable = true;
  return true;
}

// Accepts a G-buffer that was never made or only partly made: names of 0 are skipped, and the
// final reset makes a second call harmless.
void GlRenderDevice::Impl::freeGBuffer(gl::GBuffer& g) {
  if (boundFramebuffer == g.framebuffer && g.framebuffer != 0) bindFramebuffer(0);
  for (GLuint* texture : {&g.position, &g.normal, &g.albedo}) {
    forgetBound(*texture);
    if (*texture != 0) glDeleteTextures(1, texture);
  }
  if (g.depth != 0) glDeleteRenderbuffers(1, &g.depth);
  if (g.framebuffer != 0) glDeleteFramebuffers(1, &g.framebuffer);
  g = gl::GBuffer{};
}

}  // namespace platform
