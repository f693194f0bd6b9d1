// One camera frame drawn into the screen or its target texture: the clear and the viewport of
// the camera's rect, the camera's own draws (opaque ones sorted by program and texture,
// transparent ones held back), its command lists in place (those after deferred lighting as
// light passes, GlDeferred.cpp), the transparent draws back to front once the lists before them
// have run, then what follows (interface quads, lines).
#include <algorithm>
#include <array>
#include <cmath>
#include <type_traits>
#include <variant>

#include "platform/drivers/gl/detail/GlDevice.h"

namespace platform {

namespace {

// Floats per vertex in `scratch` as drawBackground and drawLines lay it out. Positions start at 0,
// uv at 3 and colour at 5, so four background vertices take 36 floats, or 144 bytes.
constexpr std::size_t kStreamFloats = 9;  // position 3, uv 2, colour 4

// Decides which commands drawFrame may gather into one run for drawInterface.
bool isInterfaceDraw(const RenderCommand& c) {
  const RenderCommandKind k = kindOf(c);
  return k == RenderCommandKind::DrawQuad || k == RenderCommandKind::DrawGlyphRun;
}

// Decides how far the leading run of commands reaches that drawFrame may sort. The first command
// of another kind ends it, and scene draws after that point run in command order.
bool isSceneDraw(const RenderCommand& c) {
  const RenderCommandKind k = kindOf(c);
  return k == RenderCommandKind::DrawMesh || k == RenderCommandKind::DrawMeshInstanced;
}

// Reads a property as a Vec4, with a float widened into x. `found` stays false both for a missing
// name and for a stored type other than float, Vec4 or Color, so the caller must test it and not
// the returned zeros.
Vec4 blockValue(const MaterialPropertyBlock& block, const std::string& name, bool& found) {
  const auto& values = block.values();
  auto it = values.find(name);
  found = false;
  if (it == values.end()) return Vec4(0.0f);
  Vec4 out(0.0f);
  std::visit(
      [&](const auto& v) {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, float>) {
          out = Vec4(v, 0.0f, 0.0f, 0.0f);
          found = true;
        } else if constexpr (std::is_same_v<V, Vec4>) {
          out = v;
          found = true;
        } else if constexpr (std::is_same_v<V, Color>) {
          out = toVec4(v);
          found = true;
        }
      },
      it->second);
  return out;
}

// Orders draws by their keys, stably, so draws of one key keep their command order: a radix sort
// by bytes, skipping the bytes all keys share, as the keys' high bytes mostly are. `spare` is
// storage of the same kind, kept between frames.
void sortByKey(std::vector<gl::DrawItem>& items, std::vector<gl::DrawItem>& spare) {
  const std::size_t n = items.size();
  // Short lists use an insertion sort, which needs no spare storage. The strict `<` never swaps
  // equal keys, which keeps it stable.
  if (n < 32) {
    for (std::size_t i = 1; i < n; ++i) {
      for (std::size_t j = i; j > 0 && items[j].key < items[j - 1].key; --j) {
        std::swap(items[j], items[j - 1]);
      }
    }
    return;
  }
  spare.resize(n);
  // Goes from the lowest byte to the highest. Each pass is stable, so the order made by the lower
  // bytes survives within equal higher bytes.
  for (int shift = 0; shift < 64; shift += 8) {
    std::array<std::size_t, 256> at{};
    for (const gl::DrawItem& item : items) ++at[(item.key >> shift) & 0xffu];
    // When the first item's byte value is counted n times, all items share it and the pass would
    // move nothing.
    if (at[(items.front().key >> shift) & 0xffu] == n) continue;
    std::size_t sum = 0;
    // Turns the counts into start positions: counts 3, 0, 5 become 0, 3, 3. The scatter below then
    // advances each start as it places items.
    for (std::size_t& slot : at) {
      const std::size_t count = slot;
      slot = sum;
      sum += count;
    }
    for (const gl::DrawItem& item : items) spare[at[(item.key >> shift) & 0xffu]++] = item;
    // The sorted pass lands in `spare`, so the vectors trade storage and `items` holds the result
    // after each pass, whatever the number of passes.
    items.swap(spare);
  }
}

// Writes to the program in use, so useProgram must have run first. The slot's GL type decides how
// many components of `v` count.
void uploadSlot(const gl::UniformSlot& slot, const Vec4& v) {
  switch (slot.type) {
    case GL_FLOAT:
      glUniform1f(slot.location, v.x);
      break;
    case GL_FLOAT_VEC2:
      glUniform2f(slot.location, v.x, v.y);
      break;
    case GL_FLOAT_VEC3:
      glUniform3f(slot.location, v.x, v.y, v.z);
      break;
    case GL_FLOAT_VEC4:
      glUniform4f(slot.location, v.x, v.y, v.z, v.w);
      break;
    case GL_INT:
    case GL_BOOL:
      // Integers and bools travel as floats in material values. They are rounded, not cut off, so
      // 2.6 becomes 3.
      glUniform1i(slot.location, static_cast<GLint>(std::lround(v.x)));
      break;
    default:
      break;  // matrices and the like have no value from materials
  }
}

}  // namespace

// Puts the cached values back to their defaults without any GL call. The cache is what
// bindTexture, bindVao, applyState and useProgram compare against to leave out calls, so it must
// agree with the context's real state.
void gl::StateCache::reset() {
  *this = StateCache{};
}

// Binds through the cache. A real change also forgets `lastValues`, since the units no longer hold
// just the textures of the last material values. uploadValues sets it again once its own binds are
// done.
void GlRenderDevice::Impl::bindTexture(int unit, GLuint id) {
  auto& bound = state.textures[static_cast<std::size_t>(unit)];
  if (bound == id) return;
  lastValues = nullptr;
  if (state.activeUnit != unit) {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    state.activeUnit = unit;
  }
  glBindTexture(GL_TEXTURE_2D, id);
  bound = id;
  ++frameStats.textureBinds;
}

// Vertex arrays must be bound through here: a direct glBindVertexArray would leave the cache wrong
// and a later bind could be skipped.
void GlRenderDevice::Impl::bindVao(GLuint vao) {
  if (state.vao == vao) return;
  glBindVertexArray(vao);
  state.vao = vao;
}

// Brings GL to the wanted state by calling only for what differs from the cache.
void GlRenderDevice::Impl::applyState(const gl::RenderState& s) {
  if (s.blend != state.blend) {
    if (s.blend) {
      glEnable(GL_BLEND);
    } else {
      glDisable(GL_BLEND);
    }
    state.blend = s.blend;
  }
  // The blend function matters only while blending is on, so a state without blending leaves both
  // GL and the cached factors alone. They still match when blending returns.
  if (s.blend && (s.src != state.src || s.dst != state.dst)) {
    glBlendFunc(s.src, s.dst);
    state.src = s.src;
    state.dst = s.dst;
  }
  if (s.cull != state.cull) {
    if (s.cull == 0) {
      glDisable(GL_CULL_FACE);
    } else {
      glEnable(GL_CULL_FACE);
      // A cull value of 0 means no culling, 1 culls front faces and any other value culls back
      // faces.
      glCullFace(s.cull == 1 ? GL_FRONT : GL_BACK);
    }
    state.cull = s.cull;
  }
  if (s.depthWrite != state.depthWrite) {
    glDepthMask(s.depthWrite ? GL_TRUE : GL_FALSE);
    state.depthWrite = s.depthWrite;
  }
  // The overlay draws in command order, over everything.
  const bool test = !overlay && s.depthTest;
  if (test != state.depthTest) {
    if (test) {
      glEnable(GL_DEPTH_TEST);
    } else {
      glDisable(GL_DEPTH_TEST);
    }
    state.depthTest = test;
  }
}

// Makes the program current and gives it the camera's matrices, lights and sizes once per camera
// frame. drawFrame raises `cameraStamp` for each camera, so the first use after that uploads them
// and later uses return early. Material values are left to uploadValues.
void GlRenderDevice::Impl::useProgram(gl::Program& program) {
  if (state.program != program.id) {
    glUseProgram(program.id);
    state.program = program.id;
    ++frameStats.programBinds;
  }
  if (program.cameraStamp == cameraStamp) return;
  program.cameraStamp = cameraStamp;
  for (const gl::UniformSlot& slot : program.uniforms) {
    const GLint at = slot.location;
    // A shader may declare a shorter light array than the device keeps, or a longer one. The
    // smaller count keeps the upload within both.
    const GLsizei lights = std::min(slot.count, static_cast<GLint>(gl::kMaxLights));
    switch (slot.source) {
      case gl::UniformSource::WorldToClip:
        glUniformMatrix4fv(at, 1, GL_FALSE, &worldToClip[0][0]);
        break;
      case gl::UniformSource::WorldToCamera:
        glUniformMatrix4fv(at, 1, GL_FALSE, &worldToCamera[0][0]);
        break;
      case gl::UniformSource::CameraToClip:
        glUniformMatrix4fv(at, 1, GL_FALSE, &cameraToClip[0][0]);
        break;
      case gl::UniformSource::CameraPosition:
        glUniform3f(at, cameraPosition.x, cameraPosition.y, cameraPosition.z);
        break;
      case gl::UniformSource::ScreenSize:
        glUniform2f(at, static_cast<float>(targetWidth), static_cast<float>(targetHeight));
        break;
      case gl::UniformSource::Ambient:
        glUniform3f(at, ambient.r, ambient.g, ambient.b);
        break;
      case gl::UniformSource::LightCount:
        glUniform1i(at, lightCount);
        break;
      case gl::UniformSource::LightPosition:
        glUniform4fv(at, lights, &lightPosition[0].x);
        break;
      case gl::UniformSource::LightDirection:
        glUniform4fv(at, lights, &lightDirection[0].x);
        break;
      case gl::UniformSource::LightColor:
        glUniform4fv(at, lights, &lightColor[0].x);
        break;
      case gl::UniformSource::LightParams:
        glUniform4fv(at, lights, &lightParams[0].x);
        break;
      default:
        break;
    }
  }
}

// Uploads a material's values to the current program; `values` runs parallel to `program.uniforms`
// by index. `owner` is only an identity: together with `version` and the globals' version it tells
// whether the program already holds these values. A property block overrides values by name for
// one draw.
void GlRenderDevice::Impl::uploadValues(gl::Program& program, const void* owner,
                                        std::uint64_t version,
                                        const std::vector<gl::SlotValue>& values,
                                        const MaterialPropertyBlock* block) {
  // A block rules out the short cut, as its overrides may differ from what the program holds
  // although owner and version agree.
  const bool same = block == nullptr && program.boundValues == owner &&
                    program.boundVersion == version && program.boundGlobals == globals.version();
  // The last values bound anywhere were these: their textures are still on their units.
  const bool bound = same && lastValues == owner;
  for (std::size_t i = 0; i < program.uniforms.size() && i < values.size(); ++i) {
    const gl::UniformSlot& slot = program.uniforms[i];
    const gl::SlotValue& v = values[i];
    switch (slot.source) {
      case gl::UniformSource::Texture:
        if (!bound) bindTexture(slot.unit, textureIdOf(v));
        continue;
      case gl::UniformSource::GBufferPosition:
      case gl::UniformSource::GBufferNormal:
      case gl::UniformSource::GBufferAlbedo: {
        // G-buffer slots get the black texture unless a light pass is running with its G-buffer
        // ready. They are bound even when the values are unchanged, since the same material may be
        // drawn in and out of a light list.
        GLuint id = blackTexture;
        if (lightList && gbufferState > 0) {
          id = slot.source == gl::UniformSource::GBufferPosition ? gbuffer->position
               : slot.source == gl::UniformSource::GBufferNormal ? gbuffer->normal
                                                                 : gbuffer->albedo;
        }
        bindTexture(slot.unit, id);
        continue;
      }
      case gl::UniformSource::Value:
      case gl::UniformSource::ScaleOffset:
      case gl::UniformSource::SurfaceLit:
        break;
      default:
        continue;
    }
    // Textures were dealt with above. Uniform values are kept by the program itself, so they
    // survive other programs being used in between.
    if (same) continue;
    if (block != nullptr) {
      bool found = false;
      const Vec4 b = blockValue(*block, slot.name, found);
      if (found) {
        uploadSlot(slot, b);
        continue;
      }
    }
    // A value tied to a global is read now, at the draw, so commands that set globals affect the
    // draws after them. An unset global gives zeros.
    if (v.fromGlobal) {
      uploadSlot(slot, globals.isSet(slot.global) ? globals.value(slot.global) : Vec4(0.0f));
    } else {
      uploadSlot(slot, v.value);
    }
  }
  // After a draw with a block the program holds overridden values. Recording no owner makes the
  // next draw upload everything again.
  program.boundValues = block == nullptr ? owner : nullptr;
  program.boundVersion = version;
  program.boundGlobals = globals.version();
  lastValues = block == nullptr ? owner : nullptr;
}

// A location below zero means the program has no such uniform, and the matrix is not needed.
void GlRenderDevice::Impl::uploadObject(const gl::Program& program, const Mat4& matrix) {
  if (program.objectToWorld >= 0) {
    glUniformMatrix4fv(program.objectToWorld, 1, GL_FALSE, &matrix[0][0]);
  }
}

// Depth of the object's origin, the translation in the matrix's fourth column, in camera space.
// The extent of the mesh plays no part, so large transparent objects are ordered by their origins.
float GlRenderDevice::Impl::viewDepth(const Mat4& matrix) const {
  return (worldToCamera * matrix[3]).z;
}

// Looks for an ordinary texture first, then a render texture. With neither, or when the texture
// has no GPU copy, the white texture stands in.
GLuint GlRenderDevice::Impl::textureIdOf(const gl::SlotValue& v) {
  if (const Texture2D* texture = v.texture.get()) {
    const gl::GpuTexture* gpu = textureFor(*texture);
    return gpu != nullptr ? gpu->id : whiteTexture;
  }
  if (const RenderTexture* target = v.renderTexture.get()) return renderTextureId(*target);
  return whiteTexture;
}

// Packs program, first texture and ordinal into one number, from high bits to low, so sorting
// groups draws by program first, then by texture, then by material pass. A null pass gives 0 and
// sorts to the front.
std::uint64_t GlRenderDevice::Impl::sortKey(gl::MaterialPass* p) {
  if (p == nullptr) return 0;
  // Once a camera frame per material pass: many draws share one.
  if (p->keyStamp == cameraStamp) return p->key;
  GLuint texture = 0;
  for (const gl::SlotValue& v : p->values) {
    if (v.texture || v.renderTexture) {
      texture = textureIdOf(v);
      break;
    }
  }
  constexpr std::uint64_t kBits24 = (std::uint64_t{1} << 24) - 1;
  // The program id takes bits 48 to 63, the texture id 24 to 47 and the ordinal 0 to 23. Program
  // 2, texture 3, ordinal 5 gives (2 << 48) | (3 << 24) | 5. Larger ids are masked, so two may
  // share a key; that affects only the grouping, as each item carries its own pass.
  p->key = (static_cast<std::uint64_t>(p->program->id & 0xffffu) << 48) |
           ((static_cast<std::uint64_t>(texture) & kBits24) << 24) | (p->ordinal & kBits24);
  p->keyStamp = cameraStamp;
  return p->key;
}

// Clears colour, depth or both within the current scissor rect, which glClear obeys and glViewport
// does not set.
void GlRenderDevice::Impl::clearViewport(bool color, bool depth, Color background) {
  GLbitfield mask = 0;
  if (color) {
    glClearColor(background.r, background.g, background.b, background.a);
    mask |= GL_COLOR_BUFFER_BIT;
  }
  if (depth) {
    // glClear leaves depth untouched while depth writes are masked off, as a transparent draw may
    // have left them. The cache is updated too, so the next applyState can mask them again.
    if (!state.depthWrite) {
      glDepthMask(GL_TRUE);
      state.depthWrite = true;
    }
    mask |= GL_DEPTH_BUFFER_BIT;
  }
  if (mask != 0) glClear(mask);
}

// Draws items in the order given. Their `command` indices point into `frame.commands`, so the
// frame must be the one they were gathered from.
void GlRenderDevice::Impl::drawSorted(const CameraFrame& frame, std::vector<gl::DrawItem>& items) {
  // What the items found when they were sorted is drawn with: no second look-up per draw.
  for (const gl::DrawItem& item : items) {
    if (item.single) {
      drawMeshWith(item.matrix, item.subMesh, item.version, item.mesh, item.pass);
    } else if (const auto* many =
                   std::get_if<DrawMeshInstancedCommand>(&frame.commands[item.command])) {
      drawInstancedWith(*many, static_cast<const Material*>(item.material), item.mesh, item.pass);
    }
  }
}

// Runs one camera from choosing the target to the last command. The target, the camera values and
// the new `cameraStamp` must be in place before the first draw, because useProgram, sortKey and
// uploadValues read them from the device and not from the frame.
void GlRenderDevice::Impl::drawFrame(const CameraFrame& frame) {
  // The screen target is remade only when the size asked for changes. A frame with a zero or
  // negative size leaves it as it is.
  if (frame.screenWidth > 0 && frame.screenHeight > 0 &&
      (frame.screenWidth != askedWidth || frame.screenHeight != askedHeight)) {
    makeTarget(frame.screenWidth, frame.screenHeight);
  }
  if (const RenderTexture* texture = frame.target.get()) {
    gl::GpuTarget* target = targetFor(*texture);
    if (target == nullptr) {
      ++frameStats.skippedCameras;
      return;
    }
    drawFramebuffer = target->framebuffer;
    targetWidth = target->width;
    targetHeight = target->height;
    drawingInto = texture;
    gbuffer = &target->gbuffer;
    bindFramebuffer(drawFramebuffer);
  } else {
    if (!targetReady) return;
    drawFramebuffer = framebuffer;
    targetWidth = width;
    targetHeight = height;
    drawingInto = nullptr;
    gbuffer = &screenGBuffer;
    bindFramebuffer(drawFramebuffer);
    // Only the first camera to reach the screen clears all of it; later ones must keep what is
    // drawn. The scissor test goes off because an earlier camera's rect would confine the clear.
    if (!screenCleared) {
      // What no camera covers is black.
      glDisable(GL_SCISSOR_TEST);
      glViewport(0, 0, width, height);
      clearViewport(true, true, kColorBlack);
      screenCleared = true;
    }
    drewThisFrame = true;
  }
  ++frameStats.cameras;

  const Rect& r = frame.viewport;
  const int w = targetWidth;
  const int h = targetHeight;
  // Edges are rounded, not sizes, so rects that share an edge meet without gap or overlap. On a
  // target 1281 wide, 0.5 is 640.5 and rounds to 641 both as one rect's right edge and as its
  // neighbour's left.
  const int x0 = std::clamp(static_cast<int>(std::lround(r.min.x * static_cast<float>(w))), 0, w);
  const int y0 = std::clamp(static_cast<int>(std::lround(r.min.y * static_cast<float>(h))), 0, h);
  // The lower bound is x0, so a reversed rect collapses to zero width and is caught by the return
  // below.
  const int x1 = std::clamp(static_cast<int>(std::lround(r.max.x * static_cast<float>(w))), x0, w);
  const int y1 = std::clamp(static_cast<int>(std::lround(r.max.y * static_cast<float>(h))), y0, h);
  if (x1 <= x0 || y1 <= y0) return;
  viewport[0] = x0;
  viewport[1] = y0;
  viewport[2] = x1 - x0;
  viewport[3] = y1 - y0;
  glViewport(x0, y0, x1 - x0, y1 - y0);
  glEnable(GL_SCISSOR_TEST);
  // The viewport only maps coordinates. The scissor is what keeps clears inside this camera's
  // rect.
  glScissor(x0, y0, x1 - x0, y1 - y0);

  overlay = frame.overlay;
  lastValues = nullptr;  // what a material shows may be this frame's target
  lightList = false;
  skipList = false;
  // The G-buffer belongs to one camera's view, so each camera starts without a ready one.
  gbufferState = 0;
  worldToCamera = frame.worldToCamera;
  cameraToClip = frame.projection;
  worldToClip = cameraToClip * worldToCamera;
  // The inverse of world-to-camera is the camera's own placement, and its last column is the
  // position.
  cameraPosition = Vec3(inverse(worldToCamera)[3]);
  ambient = frame.ambientLight;
  lightCount = 0;
  for (const FrameLight& light : frame.lights) {
    // Lights past kMaxLights are left out, so the order of `frame.lights` decides which ones
    // count.
    if (lightCount == gl::kMaxLights) break;
    const auto i = static_cast<std::size_t>(lightCount++);
    const float kind = light.kind == FrameLightKind::Directional ? 0.0f
                       : light.kind == FrameLightKind::Point     ? 1.0f
                                                                 : 2.0f;
    lightPosition[i] = Vec4(light.position, kind);
    // Dividing a zero direction by its length would give NaN, so such a light points along +z.
    const float length = glm::length(light.direction);
    lightDirection[i] =
        Vec4(length > 0.0f ? light.direction / length : Vec3(0.0f, 0.0f, 1.0f), 0.0f);
    lightColor[i] = Vec4(Vec3(light.color.r, light.color.g, light.color.b) * light.intensity, 1.0f);
    // The floor keeps 1 / range² finite for a range of zero. A range of 10 gives 0.01.
    const float range = std::max(light.range, 1e-4f);
    // The spot angle is the full cone, so 60 degrees gives a half angle of 30: the outer cosine is
    // about 0.866, and the inner one, at 24 degrees, about 0.914. The clamp keeps the half angle
    // between 0.5 and 89.5 degrees.
    const float half = glm::radians(std::clamp(light.spotAngle, 1.0f, 179.0f) * 0.5f);
    // The cone's edge softens over its outer fifth.
    lightParams[i] = Vec4(1.0f / (range * range), std::cos(half), std::cos(half * 0.8f), 0.0f);
  }
  // Marks the per-camera uniforms in each program and the sort keys in each material pass as out
  // of date. It must come before the first sortKey or useProgram of this camera.
  ++cameraStamp;

  switch (frame.clearFlags) {
    case CameraClearFlags::Skybox:
    case CameraClearFlags::SolidColor:
      clearViewport(true, true, frame.background);
      break;
    case CameraClearFlags::Depth:
      clearViewport(false, true, frame.background);
      break;
    case CameraClearFlags::Nothing:
      break;
  }
  if (frame.backgroundTexture) drawBackground(frame);
  // A mirroring projection turns every face's winding around.
  if (frame.mirrored) glFrontFace(GL_CCW);

  const auto& commands = frame.commands;
  const std::size_t n = commands.size();
  std::size_t i = 0;
  opaque.clear();
  transparent.clear();
  // Takes only the scene draws at the front of the commands. `i` ends at the first other command,
  // where the loop further down goes on.
  for (; i < n && isSceneDraw(commands[i]); ++i) {
    gl::DrawItem item;
    item.command = static_cast<std::uint32_t>(i);
    const Material* material = nullptr;
    const Mesh* mesh = nullptr;
    int pass = 0;
    if (const auto* single = std::get_if<DrawMeshCommand>(&commands[i])) {
      material = single->material.get();
      mesh = single->mesh.get();
      pass = single->pass;
      item.single = true;
      item.subMesh = single->subMesh;
      item.matrix = single->matrix;
    } else if (const auto* many = std::get_if<DrawMeshInstancedCommand>(&commands[i])) {
      material = many->material.get();
      mesh = many->mesh.get();
      // An instanced draw is placed in depth by its first instance, and its instances are not
      // sorted among themselves.
      if (!many->matrices.empty()) item.matrix = many->matrices.front();
    }
    gl::MaterialPass* p = material != nullptr ? passFor(*material, pass) : nullptr;
    item.key = sortKey(p);
    item.material = material;
    item.version = material != nullptr ? material->version() : 0;
    item.depth = viewDepth(item.matrix);
    // Missing meshes and passes stay in the list as null. drawMeshWith and drawInstancedWith count
    // and skip them.
    item.mesh = mesh != nullptr ? meshFor(*mesh) : nullptr;
    item.pass = p;
    if (p != nullptr && p->state.transparent) {
      transparent.push_back(item);
    } else {
      opaque.push_back(item);
    }
  }
  // Opaque draws may be reordered freely because the depth test settles what is seen, so they are
  // ordered for the fewest program and texture changes.
  sortByKey(opaque, sortSpare);
  // Camera space looks along -z: the farthest has the lowest z.
  std::sort(transparent.begin(), transparent.end(),
            [](const gl::DrawItem& a, const gl::DrawItem& b) {
              // std::sort is not stable, so the command index breaks ties and equal depths keep
              // the same order from frame to frame.
              if (a.depth != b.depth) return a.depth < b.depth;
              return a.command < b.command;
            });
  drawSorted(frame, opaque);

  // The camera's command lists follow its draws; transparent objects come after them.
  std::size_t after = i;
  // Finds the index just past the unbroken run of lists that follows the scene draws. For mesh,
  // mesh, BeginList, quad, EndList, quad, `i` is 2 and `after` is 5, so the transparent draws go
  // out before the last quad. Without lists `after` equals `i`.
  while (after < n && kindOf(commands[after]) == RenderCommandKind::BeginList) {
    while (after < n && kindOf(commands[after]) != RenderCommandKind::EndList) ++after;
    if (after < n) ++after;
  }
  bool transparentDrawn = false;
  for (std::size_t k = i; k < n;) {
    if (k == after) {
      drawSorted(frame, transparent);
      transparentDrawn = true;
    }
    // Inside a skipped list interface commands must go to runCommand, which drops them, instead of
    // being batched and drawn.
    if (!skipList && isInterfaceDraw(commands[k])) {
      // A run of interface commands goes out in as few draws as it can.
      std::size_t end = k + 1;
      while (end < n && end != after && isInterfaceDraw(commands[end])) ++end;
      drawInterface({commands.data() + k, end - k});
      k = end;
      continue;
    }
    runCommand(frame, commands[k]);
    ++k;
  }
  // The loop never reaches `after` when the lists end the commands or no commands follow the scene
  // draws, so the transparent draws are made here.
  if (!transparentDrawn) drawSorted(frame, transparent);
  // Clockwise is the front face between cameras, and the next one relies on it being restored. No
  // return lies between the flip and this line.
  if (frame.mirrored) glFrontFace(GL_CW);
  lightList = false;
  skipList = false;
  drawingInto = nullptr;
}

// Runs one command in place. While a list is skipped everything is dropped up to its EndList.
// `command` must be an element of `frame.commands`, as BeginList works out its index from its
// address.
void GlRenderDevice::Impl::runCommand(const CameraFrame& frame, const RenderCommand& command) {
  if (skipList) {
    if (std::holds_alternative<EndListCommand>(command)) skipList = false;
    return;
  }
  std::visit(
      [&](const auto& c) {
        using C = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<C, ClearTargetCommand>) {
          clearViewport(c.color, c.depth, c.background);
        } else if constexpr (std::is_same_v<C, SetGlobalFloatCommand>) {
          // Globals set here reach the draws that follow. The sorted opaque draws have already
          // gone out, while transparent ones held back until after the lists see the new value.
          globals.set(globals.indexOf(c.name), Vec4(c.value, 0.0f, 0.0f, 0.0f));
        } else if constexpr (std::is_same_v<C, SetGlobalVectorCommand>) {
          globals.set(globals.indexOf(c.name), c.value);
        } else if constexpr (std::is_same_v<C, SetGlobalColorCommand>) {
          globals.set(globals.indexOf(c.name), toVec4(c.value));
        } else if constexpr (std::is_same_v<C, DrawMeshCommand>) {
          drawMesh(c);
        } else if constexpr (std::is_same_v<C, DrawMeshInstancedCommand>) {
          drawInstanced(c);
        } else if constexpr (std::is_same_v<C, DrawLinesCommand>) {
          drawLines(c);
        } else if constexpr (std::is_same_v<C, DrawQuadCommand> ||
                             std::is_same_v<C, DrawGlyphRunCommand>) {
          drawInterface({&command, 1});
        } else if constexpr (std::is_same_v<C, BeginListCommand>) {
          // An overlay camera gets no light passes: its lists for that stage run as ordinary
          // draws.
          lightList = c.stage == RenderStage::AfterDeferredLighting && !overlay;
          if (lightList) {
            const auto at = static_cast<std::size_t>(&command - frame.commands.data());
            // A list with nothing to draw needs no G-buffer; one that cannot have it is left
            // out, as a forward device would.
            skipList = listDraws(frame, at) && !readyGBuffer(frame);
            if (skipList) lightList = false;
          }
        } else if constexpr (std::is_same_v<C, EndListCommand>) {
          lightList = false;
        }
      },
      command);
}

// Looks up the GPU mesh and the material pass for a draw met in command order, then shares
// drawMeshWith with the sorted draws, which did this look-up earlier.
void GlRenderDevice::Impl::drawMesh(const DrawMeshCommand& draw) {
  const Mesh* mesh = draw.mesh.get();
  const Material* material = draw.material.get();
  gl::GpuMesh* gpu = mesh != nullptr ? meshFor(*mesh) : nullptr;
  gl::MaterialPass* pass = material != nullptr ? passFor(*material, draw.pass) : nullptr;
  drawMeshWith(draw.matrix, draw.subMesh, material != nullptr ? material->version() : 0, gpu, pass);
}

// Draws one submesh with what was already looked up. Missing parts or a submesh index out of range
// count as a skipped draw, while an empty submesh returns without being counted.
void GlRenderDevice::Impl::drawMeshWith(const Mat4& matrix, int subMesh, std::uint64_t version,
                                        gl::GpuMesh* gpu, gl::MaterialPass* pass) {
  if (gpu == nullptr || pass == nullptr || subMesh < 0 ||
      subMesh >= static_cast<int>(gpu->subMeshes.size())) {
    ++frameStats.skippedDraws;
    return;
  }
  const SubMesh& range = gpu->subMeshes[static_cast<std::size_t>(subMesh)];
  if (range.indexCount == 0) return;
  applyState(lightList ? pass->lightState : pass->state);
  useProgram(*pass->program);
  // Uniform calls act on the program in use, so both uploads must follow useProgram. The address
  // of `pass->values` serves as the owner by which a repeated material is recognised.
  uploadValues(*pass->program, &pass->values, version, pass->values, nullptr);
  uploadObject(*pass->program, matrix);
  bindVao(gpu->vao);
  // With an element buffer bound, the last argument is a byte offset and not a pointer: a submesh
  // starting at index 6 begins at byte 24.
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(range.indexCount), GL_UNSIGNED_INT,
                 reinterpret_cast<const void*>(range.indexStart * sizeof(std::uint32_t)));
  ++frameStats.drawCalls;
  if (lightList) ++frameStats.lightDraws;
}

// Writes the matrices from the start of the instance buffer without growing it, so `count` must
// stay within kMaxInstances, as drawInstancedWith ensures.
void GlRenderDevice::Impl::uploadInstances(const DrawMeshInstancedCommand& draw, GLsizei count) {
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(count) * sizeof(Mat4),
                  draw.matrices.data());
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// Finds the instanced form of the shader's pass 0 on first use and keeps it in the material pass.
// Its values are resolved separately because they follow the uniforms of this program, which need
// not match those of the plain one. Without a shader or program text the plain instanced program
// is used.
gl::Program* GlRenderDevice::Impl::instancedProgramFor(const Material& material,
                                                       gl::MaterialPass& pass) {
  if (pass.instanced == nullptr) {
    const Shader* shader = material.shader().get();
    if (shader == nullptr || shader->program(0).empty()) {
      pass.instanced = &programs->plainProgram(true);
    } else {
      const std::string label =
          "'" + shader->name() + "' pass 0 (" + std::string(shader->passName(0)) + ", instanced)";
      pass.instanced = &programs->get(shader->program(0), label, material.variantKey(), true);
    }
    resolveValues(material, *pass.instanced, pass.instancedValues);
  }
  return pass.instanced;
}

// The counterpart of drawMesh for instances met in command order. Instancing uses pass 0.
void GlRenderDevice::Impl::drawInstanced(const DrawMeshInstancedCommand& draw) {
  const Mesh* mesh = draw.mesh.get();
  const Material* material = draw.material.get();
  gl::GpuMesh* gpu = mesh != nullptr ? meshFor(*mesh) : nullptr;
  gl::MaterialPass* pass = material != nullptr ? passFor(*material, 0) : nullptr;
  drawInstancedWith(draw, material, gpu, pass);
}

// Draws up to kMaxInstances copies in one call; matrices beyond that are not drawn. `material` may
// be null only when `pass` is null too, which both callers ensure, since it is used unchecked
// after the first test.
void GlRenderDevice::Impl::drawInstancedWith(const DrawMeshInstancedCommand& draw,
                                             const Material* material, gl::GpuMesh* gpu,
                                             gl::MaterialPass* pass) {
  if (gpu == nullptr || pass == nullptr || draw.subMesh < 0 ||
      draw.subMesh >= static_cast<int>(gpu->subMeshes.size())) {
    ++frameStats.skippedDraws;
    return;
  }
  const auto count =
      static_cast<GLsizei>(std::min<std::size_t>(draw.matrices.size(), gl::kMaxInstances));
  const SubMesh& range = gpu->subMeshes[static_cast<std::size_t>(draw.subMesh)];
  if (count == 0 || range.indexCount == 0) return;
  gl::Program& program = *instancedProgramFor(*material, *pass);
  uploadInstances(draw, count);
  applyState(lightList ? pass->lightState : pass->state);
  useProgram(program);
  // The owner here is `instancedValues`, not `values`, so an instanced and a plain draw of one
  // material are not taken for each other.
  uploadValues(program, &pass->instancedValues, material->version(), pass->instancedValues,
               draw.properties.isEmpty() ? nullptr : &draw.properties);
  uploadObject(program, draw.matrices.front());
  bindVao(gpu->vao);
  glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(range.indexCount), GL_UNSIGNED_INT,
                          reinterpret_cast<const void*>(range.indexStart * sizeof(std::uint32_t)),
                          count);
  ++frameStats.drawCalls;
  if (lightList) ++frameStats.lightDraws;
  // A single instance counts as an ordinary draw call in the statistics.
  if (count > 1) {
    ++frameStats.instancedDraws;
    frameStats.instances += count;
  }
}

// Sends the first `floats` entries of `scratch` to the stream buffer and leaves its vertex array
// bound, ready for glDrawArrays. The caller must have filled `scratch` at least that far.
void GlRenderDevice::Impl::streamVertices(std::size_t floats) {
  const auto bytes = static_cast<GLsizeiptr>(floats * sizeof(float));
  glBindBuffer(GL_ARRAY_BUFFER, streamBuffer);
  if (bytes > streamCapacity) {
    // Grows to at least double, so slowly rising sizes do not reallocate each time: with room for
    // 1000 bytes, a need of 1200 makes it 2000.
    streamCapacity = std::max<GLsizeiptr>(bytes, streamCapacity * 2);
    glBufferData(GL_ARRAY_BUFFER, streamCapacity, nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, scratch.data());
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  bindVao(streamVao);
}

// Fills the camera's rect with a texture after the clear and before the scene. Depth is neither
// tested nor written, so whatever is drawn later can cover it.
void GlRenderDevice::Impl::drawBackground(const CameraFrame& frame) {
  const gl::GpuTexture* gpu = textureFor(*frame.backgroundTexture);
  if (gpu == nullptr || !gpu->usable) {
    ++frameStats.skippedDraws;
    return;
  }
  const Rect& uv = frame.backgroundUv;
  // Clip space corners of the viewport, counter-clockwise from the bottom-left, as a fan.
  const float corners[4][4] = {{-1.0f, -1.0f, uv.min.x, uv.min.y},
                               {1.0f, -1.0f, uv.max.x, uv.min.y},
                               {1.0f, 1.0f, uv.max.x, uv.max.y},
                               {-1.0f, 1.0f, uv.min.x, uv.max.y}};
  scratch.resize(4 * kStreamFloats);
  for (std::size_t i = 0; i < 4; ++i) {
    float* out = scratch.data() + i * kStreamFloats;
    out[0] = corners[i][0];
    out[1] = corners[i][1];
    out[2] = 0.0f;
    out[3] = corners[i][2];
    out[4] = corners[i][3];
    // Vertex colour is white.
    for (std::size_t c = 5; c < kStreamFloats; ++c) out[c] = 1.0f;
  }
  streamVertices(4 * kStreamFloats);
  gl::RenderState s;
  s.cull = 0;
  s.depthWrite = false;
  s.depthTest = false;
  applyState(s);
  gl::Program& program = programs->backgroundProgram();
  useProgram(program);
  for (const gl::UniformSlot& slot : program.uniforms) {
    if (slot.source == gl::UniformSource::Texture) bindTexture(slot.unit, gpu->id);
  }
  lastValues = nullptr;  // the unit holds the background now
  glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
  ++frameStats.drawCalls;
}

// Streams world-space line vertices and draws them with the material's pass. A missing pass counts
// as a skipped draw, and an empty list returns quietly.
void GlRenderDevice::Impl::drawLines(const DrawLinesCommand& draw) {
  const Material* material = draw.material.get();
  gl::MaterialPass* pass = material != nullptr ? passFor(*material, draw.pass) : nullptr;
  // GL_LINES takes vertices in pairs, so an odd last one is dropped: 7 vertices give 6.
  const std::size_t count = draw.vertices.size() / 2 * 2;
  if (pass == nullptr) {
    ++frameStats.skippedDraws;
    return;
  }
  if (count == 0) return;
  scratch.resize(count * kStreamFloats);
  for (std::size_t i = 0; i < count; ++i) {
    const LineVertex& v = draw.vertices[i];
    float* out = scratch.data() + i * kStreamFloats;
    out[0] = v.position.x;
    out[1] = v.position.y;
    out[2] = v.position.z;
    out[3] = 0.0f;
    out[4] = 0.0f;
    out[5] = v.color.r;
    out[6] = v.color.g;
    out[7] = v.color.b;
    out[8] = v.color.a;
  }
  streamVertices(count * kStreamFloats);
  applyState(lightList ? pass->lightState : pass->state);
  useProgram(*pass->program);
  uploadValues(*pass->program, &pass->values, material->version(), pass->values, nullptr);
  // The positions are already in world space, so the object matrix is the identity.
  uploadObject(*pass->program, Mat4(1.0f));
  glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(count));
  ++frameStats.drawCalls;
}

}  // namespace platform
