// The device's life: made on a context with a framebuffer of the screen's size, fed the
// resource changes and camera frames, read back and torn down with its context current.
#include "platform/drivers/gl/GlRenderDevice.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/drivers/gl/detail/GlDevice.h"

namespace platform {

namespace {

// No framebuffer name: the next bind is made whatever was bound.
constexpr GLuint kUnknownFramebuffer = ~GLuint{0};

}  // namespace

// Makes no GL calls: those wait for start(), which can report that it failed.
GlRenderDevice::Impl::Impl(Log& logTo, std::unique_ptr<GlContext> made, const GlDeviceOptions& with)
    : log(logTo), context(std::move(made)), options(with) {}

// GL names can be deleted only with their context current, so if it cannot be bound nothing is
// deleted here. This also runs after a failed start(), when some names may still be 0, hence the
// checks. The context itself is a member and outlives this body.
GlRenderDevice::Impl::~Impl() {
  if (!context || !context->makeCurrent()) return;
  for (auto& [key, gpu] : meshes) freeMesh(gpu);
  for (auto& [key, gpu] : textures) freeTexture(gpu);
  for (auto& [key, gpu] : targets) {
    freeGBuffer(gpu.gbuffer);
    freeRenderTarget(gpu);
  }
  freeGBuffer(screenGBuffer);
  // Dropped here rather than with the other members, so that it goes while the context is known to
  // be current.
  programs.reset();
  if (whiteTexture != 0) glDeleteTextures(1, &whiteTexture);
  if (blackTexture != 0) glDeleteTextures(1, &blackTexture);
  if (instanceBuffer != 0) glDeleteBuffers(1, &instanceBuffer);
  if (streamBuffer != 0) glDeleteBuffers(1, &streamBuffer);
  if (streamVao != 0) glDeleteVertexArrays(1, &streamVao);
  freeInterface();
  freeTarget();
}

// Reads the limits first, because makeTarget() needs them, then sets the fixed state, makes the
// shared textures and buffers, and makes the screen's framebuffer last. The result is whether that
// framebuffer exists; a screen size that had to be corrected still counts as success.
bool GlRenderDevice::Impl::start() {
  if (!context->makeCurrent()) {
    log.error("GL: the context cannot be made current: no GL device");
    return false;
  }
  GLint side = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &side);
  // The option can lower the driver's limit but not raise it: 2048 against a driver's 16384 gives
  // 2048, 32768 gives 16384, and 0 or less takes the driver's.
  maxTextureSide = options.maxTextureSide > 0 ? std::min(options.maxTextureSide, side) : side;
  GLint renderbuffer = 0;
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
  maxRenderbuffer = renderbuffer;
  programs = std::make_unique<gl::ProgramCache>(log, context->api(), globals);

  // The engine's front faces wind clockwise on screen.
  glFrontFace(GL_CW);
  // Equal depths pass, so a surface drawn again at the same depth is not rejected.
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_DEPTH_TEST);
  state.reset();

  const std::uint8_t white[4] = {255, 255, 255, 255};
  const std::uint8_t none[4] = {0, 0, 0, 0};
  for (auto [id, texel] : {std::pair{&whiteTexture, white}, std::pair{&blackTexture, none}}) {
    glGenTextures(1, id);
    bindTexture(0, *id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    // GL's default minifying filter reads mipmaps. These textures have one level only, and with
    // that filter could count as incomplete and not be sampled as intended.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  }
  // The G-buffer's positions and normals are floats: a colour buffer desktop GL always takes,
  // OpenGL ES only with the extension.
  floatBuffers =
      context->api() == GlApi::Desktop || epoxy_has_gl_extension("GL_EXT_color_buffer_float");

  glGenBuffers(1, &instanceBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
  // Room for the largest batch of matrices is reserved at once; the null pointer below allocates
  // without filling.
  instanceCapacity = static_cast<GLsizeiptr>(gl::kMaxInstances * sizeof(Mat4));
  glBufferData(GL_ARRAY_BUFFER, instanceCapacity, nullptr, GL_STREAM_DRAW);

  glGenVertexArrays(1, &streamVao);
  glGenBuffers(1, &streamBuffer);
  bindVao(streamVao);
  // glVertexAttribPointer records the buffer bound at that moment in the vertex array, so both
  // must be bound before the layout is described.
  glBindBuffer(GL_ARRAY_BUFFER, streamBuffer);
  streamCapacity = 4096;
  glBufferData(GL_ARRAY_BUFFER, streamCapacity, nullptr, GL_STREAM_DRAW);
  // A vertex is 9 floats, 36 bytes: three for attribute 0 at byte 0, two for attribute 2 at byte
  // 12 and four for attribute 3 at byte 20. The first 4096 bytes hold 113 whole vertices.
  const auto stride = static_cast<GLsizei>(9 * sizeof(float));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(5 * sizeof(float)));
  // Lines and quads have no normals; the instance matrix is the identity.
  glVertexAttrib3f(1, 0.0f, 0.0f, -1.0f);
  // Unbound so that later attribute calls do not change the layout just recorded.
  bindVao(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  startInterface();

  makeTarget(options.width, options.height);
  return targetReady;
}

// The trackers let go of the framebuffer before it is deleted: GL may give the same name to the
// next one, and a tracker still holding it would take the new one for already bound. Zeroing the
// names makes a second call harmless.
void GlRenderDevice::Impl::freeTarget() {
  if (framebuffer != 0 && drawFramebuffer == framebuffer) drawFramebuffer = 0;
  if (framebuffer != 0 && boundFramebuffer == framebuffer) bindFramebuffer(0);
  if (framebuffer != 0) glDeleteFramebuffers(1, &framebuffer);
  if (colorBuffer != 0) glDeleteRenderbuffers(1, &colorBuffer);
  if (depthBuffer != 0) glDeleteRenderbuffers(1, &depthBuffer);
  framebuffer = colorBuffer = depthBuffer = 0;
  targetReady = false;
}

// Replaces the screen's framebuffer, freeing the old one first. askedWidth and askedHeight keep
// the size as requested, width and height the size really made. If either side is zero or negative
// the result is 1x1, so 0x720 also becomes 1x1.
bool GlRenderDevice::Impl::makeTarget(int wanted, int wantedHeight) {
  freeTarget();
  askedWidth = wanted;
  askedHeight = wantedHeight;
  int w = wanted;
  int h = wantedHeight;
  if (w <= 0 || h <= 0) {
    log.error("GL: a " + std::to_string(wanted) + "x" + std::to_string(wantedHeight) +
              " screen has no pixels: drawing into 1x1 until a frame gives a screen size");
    w = h = 1;
  }
  const int limit = options.maxScreenSide > 0 ? std::min(options.maxScreenSide, maxRenderbuffer)
                                              : maxRenderbuffer;
  if (w > limit || h > limit) {
    // Each side is cut on its own, so the shape can change: with a limit of 16384, 20000x1080
    // becomes 16384x1080.
    const int cw = std::min(w, limit);
    const int ch = std::min(h, limit);
    log.error("GL: a " + std::to_string(w) + "x" + std::to_string(h) +
              " screen is larger than the device's framebuffers (" + std::to_string(limit) +
              " a side): drawing into " + std::to_string(cw) + "x" + std::to_string(ch));
    w = cw;
    h = ch;
  }
  // Errors left by earlier calls are emptied out, so that the one read below belongs to this
  // framebuffer.
  while (glGetError() != GL_NO_ERROR) {
  }
  glGenFramebuffers(1, &framebuffer);
  bindFramebuffer(framebuffer);
  glGenRenderbuffers(1, &colorBuffer);
  glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer);
  glGenRenderbuffers(1, &depthBuffer);
  glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                            depthBuffer);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  // Both are needed: storage that could not be allocated shows as a GL error, an unusable
  // combination of attachments as the status.
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  const GLenum error = glGetError();
  if (status != GL_FRAMEBUFFER_COMPLETE || error != GL_NO_ERROR) {
    log.error("GL: no framebuffer for a " + std::to_string(w) + "x" + std::to_string(h) +
              " screen (status " + std::to_string(status) + ", error " + std::to_string(error) +
              "): nothing is drawn");
    // The device lives on without a target: targetReady is false and the size 0x0, and endFrame()
    // and readScreen() check for that.
    freeTarget();
    bindFramebuffer(0);
    width = height = 0;
    return false;
  }
  width = w;
  height = h;
  targetReady = true;
  // Until the first camera draws, the screen is black.
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, w, h);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  // glClear obeys the depth mask, so with depth writes off the depth would keep undefined
  // contents. The mask is set directly here, and the tracked state has to be told.
  glDepthMask(GL_TRUE);
  state.depthWrite = true;
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  return true;
}

GlRenderDevice::GlRenderDevice(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

GlRenderDevice::~GlRenderDevice() = default;

// Takes over the context whatever happens: when start() fails, the half-made Impl is destroyed and
// the context with it. The reason goes to the log, as null carries none.
std::unique_ptr<GlRenderDevice> GlRenderDevice::create(Log& log, std::unique_ptr<GlContext> context,
                                                       const GlDeviceOptions& options) {
  if (!context) {
    log.error("GL: no context given: no GL device");
    return nullptr;
  }
  auto impl = std::make_unique<Impl>(log, std::move(context), options);
  if (!impl->start()) return nullptr;
  log.info("GL: drawing with " + impl->context->description() + " into " +
           std::to_string(impl->width) + "x" + std::to_string(impl->height));
  return std::unique_ptr<GlRenderDevice>(new GlRenderDevice(std::move(impl)));
}

// The offscreen way in: the EGL context reports why it failed as text, which is logged once here
// together with the packages that usually supply what is missing.
std::unique_ptr<GlRenderDevice> createGlRenderDevice(Log& log, const GlDeviceOptions& options) {
  std::string failure;
  std::unique_ptr<GlContext> context = createEglContext(options.api, failure);
  if (!context) {
    log.error("GL: no " + std::string(glApiName(options.api)) + " device (" + failure +
              "); install libegl1 libegl-mesa0 libgl1-mesa-dri" +
              (options.api == GlApi::Es ? " libgles2" : " libopengl0"));
    return nullptr;
  }
  return GlRenderDevice::create(log, std::move(context), options);
}

void GlRenderDevice::beginFrame(std::uint64_t /*frameNumber*/) {
  impl_->context->makeCurrent();
  // A window context's present() binds framebuffers of its own.
  impl_->boundFramebuffer = kUnknownFramebuffer;
  // Counts gather in frameStats and reach lastFrameStats() only at endFrame(), so a reader does
  // not see a half-counted frame. Clearing screenCleared is what lets endFrame() notice a frame in
  // which nothing cleared the screen.
  impl_->frameStats = GlFrameStats{};
  impl_->screenCleared = false;
  impl_->drewThisFrame = false;
}

// Releases come first, so a key that is both released and created in one batch ends up holding the
// new resource; the other way round it would be lost. May be called outside a frame, as it binds
// the context itself.
void GlRenderDevice::syncResources(const ResourceChanges& changes) {
  Impl& d = *impl_;
  d.context->makeCurrent();
  for (const ResourceChange& c : changes.released) {
    // A release is matched by kind and key alone. A key the device does not hold is passed over,
    // and the GL objects are freed before the entry that names them is erased.
    switch (c.kind) {
      case ResourceKind::Mesh:
        if (auto it = d.meshes.find(c.key); it != d.meshes.end()) {
          d.freeMesh(it->second);
          d.meshes.erase(it);
        }
        break;
      case ResourceKind::Texture:
        if (auto it = d.textures.find(c.key); it != d.textures.end()) {
          d.freeTexture(it->second);
          d.textures.erase(it);
        }
        break;
      case ResourceKind::Material:
        // Erasing an absent key does nothing, so no lookup is needed.
        d.materials.erase(c.key);
        break;
      case ResourceKind::RenderTexture:
        if (auto it = d.targets.find(c.key); it != d.targets.end()) {
          d.freeGBuffer(it->second.gbuffer);
          d.freeRenderTarget(it->second);
          d.targets.erase(it);
        }
        break;
    }
  }
  // New and changed resources go through the same calls, new ones first.
  for (const auto* list : {&changes.created, &changes.changed}) {
    for (const ResourceChange& c : *list) {
      // Each accessor is tried until one gives a resource; a change that gives none is skipped.
      if (const Mesh* mesh = c.mesh()) {
        d.meshFor(*mesh);
      } else if (const Texture2D* texture = c.texture()) {
        d.textureFor(*texture);
      } else if (const Material* material = c.material()) {
        d.materialFor(*material);
      } else if (const RenderTexture* target = c.renderTexture()) {
        d.targetFor(*target);
      }
    }
  }
}

void GlRenderDevice::drawCamera(const CameraFrame& frame) {
  impl_->drawFrame(frame);
}

// Clears the screen if nothing else did, unbinds the framebuffer, presents it and then publishes
// the counts. Without a target nothing is shown, but the counts are still published.
void GlRenderDevice::endFrame() {
  Impl& d = *impl_;
  if (d.targetReady && !d.screenCleared) {
    // A frame without cameras shows black.
    d.bindFramebuffer(d.framebuffer);
    // A scissor left on by a camera would limit the clear to its own rectangle.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, d.width, d.height);
    d.clearViewport(true, true, kColorBlack);
  }
  d.bindFramebuffer(0);
  if (d.targetReady) d.context->present(d.framebuffer, d.width, d.height);
  // present() may have bound something the tracker did not see, so the next bind must not be
  // skipped.
  d.boundFramebuffer = kUnknownFramebuffer;
  d.stats = d.frameStats;
}

// Gives the picture as opaque RGBA, top row first and without padding between rows. Returns false,
// leaving `out` untouched, when there is no target or the context cannot be bound.
bool GlRenderDevice::readScreen(ScreenPixels& out) {
  Impl& d = *impl_;
  if (!d.targetReady || !d.context->makeCurrent()) return false;
  d.boundFramebuffer = kUnknownFramebuffer;
  // A window's picture is what it shows; offscreen, the framebuffer is the picture.
  if (!d.context->readShown(d.framebuffer, d.width, d.height, out)) {
    out.width = d.width;
    out.height = d.height;
    // Widened before multiplying: 32768x32768 needs 4294967296 bytes, more than an int holds.
    out.rgba.resize(static_cast<std::size_t>(d.width) * 4 * static_cast<std::size_t>(d.height));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, d.framebuffer);
    // Rows must follow each other without gaps to fit the buffer. With an alignment of 8 left set,
    // a row 3 pixels wide would take 16 bytes instead of 12 and the read would run past the end.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, d.width, d.height, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  }
  // Taken from `out`, since readShown() may have filled in a size of its own.
  const auto rowBytes = static_cast<std::size_t>(out.width) * 4;
  // A screen shows no alpha: what blending left there is not part of the picture.
  for (std::size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
  // GL reads the bottom row first.
  for (int y = 0; y < out.height / 2; ++y) {
    // Swaps rows from the outside in: with 5 rows, 0 changes with 4 and 1 with 3, while row 2
    // stays where it is.
    std::uint8_t* top = out.rgba.data() + static_cast<std::size_t>(y) * rowBytes;
    std::uint8_t* bottom =
        out.rgba.data() + static_cast<std::size_t>(out.height - 1 - y) * rowBytes;
    std::swap_ranges(top, top + rowBytes, bottom);
  }
  return true;
}

GlApi GlRenderDevice::api() const {
  return impl_->context->api();
}
const std::string& GlRenderDevice::description() const {
  return impl_->context->description();
}
// The size really made, which can be smaller than the one asked for, and 0 after a framebuffer
// could not be made.
int GlRenderDevice::screenWidth() const {
  return impl_->width;
}
int GlRenderDevice::screenHeight() const {
  return impl_->height;
}
// The counts of the last finished frame. The reference stays good as long as the device, but its
// contents are replaced at each endFrame().
const GlFrameStats& GlRenderDevice::lastFrameStats() const {
  return impl_->stats;
}
std::size_t GlRenderDevice::meshCount() const {
  return impl_->meshes.size();
}
// Counts the entries made for the engine's textures; the white and black ones from start() are
// kept apart and not included.
std::size_t GlRenderDevice::textureCount() const {
  return impl_->textures.size();
}
std::size_t GlRenderDevice::materialCount() const {
  return impl_->materials.size();
}
// The screen's own framebuffer is not among these.
std::size_t GlRenderDevice::renderTextureCount() const {
  return impl_->targets.size();
}
std::size_t GlRenderDevice::programCount() const {
  return impl_->programs ? impl_->programs->size() : 0;
}

}  // namespace platform
