// The OpenGL device's insides, shared by its source files: the program cache, the GPU copies of
// meshes, textures, materials and render textures, the G-buffers of the light passes, the state
// cache that counts binds, and the per-frame buffers kept between frames. Only the gl driver's
// .cpp files include it (it brings in libepoxy). Main thread only.
#pragma once

#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Ref.h"
#include "platform/drivers/gl/GlContext.h"
#include "platform/drivers/gl/GlRenderDevice.h"
#include "platform/render/InterfaceBatcher.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture2D.h"

namespace platform::gl {

inline constexpr int kMaxLights = 8;  // as the built-in lit shader declares them
inline constexpr int kMaxTextureUnits = 16;
inline constexpr int kMaxInstances = 1023;
// Vertex inputs: position, normal, uv, colour; the instance matrix takes four from here.
inline constexpr GLuint kInstanceMatrixLocation = 4;

// Where a program's uniform takes its value from.
enum class UniformSource : std::uint8_t {
  ObjectToWorld,
  WorldToClip,
  WorldToCamera,
  CameraToClip,
  CameraPosition,
  ScreenSize,
  Ambient,
  LightCount,
  LightPosition,
  LightDirection,
  LightColor,
  LightParams,
  GBufferPosition,  // the light passes' G-buffer: world positions,
  GBufferNormal,    // world normals
  GBufferAlbedo,    // and the surfaces' colours
  SurfaceLit,       // the G-buffer program: 1 where the surface's own program takes light
  Value,            // a material property of that name, else the global value of that name
  ScaleOffset,      // <texture>_ScaleOffset
  Texture,          // a sampler: the material's texture of that name
};

struct UniformSlot {
  std::string name;     // without a trailing "[0]"
  std::string texture;  // ScaleOffset: the texture property it belongs to
  GLint location = -1;
  GLenum type = GL_FLOAT;
  GLint count = 1;
  UniformSource source = UniformSource::Value;
  int global = -1;  // Value and Texture: the global table's index for the name
  int unit = -1;    // Texture: its texture unit
};

struct Program {
  GLuint id = 0;
  bool error = false;  // the magenta program standing in for one that did not build
  bool lit = false;    // it takes the frame's lights or ambient light
  std::string label;
  std::vector<UniformSlot> uniforms;
  GLint objectToWorld = -1;  // the draw's matrix, set on every draw
  // What was uploaded last, so a run of draws of one material uploads its values once.
  std::uint64_t cameraStamp = 0;
  const void* boundValues = nullptr;
  std::uint64_t boundVersion = 0;
  std::uint64_t boundGlobals = 0;
};

// Global shader values by name (SetGlobal*), with a version that moves on every change.
class GlobalTable {
 public:
  // The index of the name, added (once) if new.
  int indexOf(std::string_view name);
  // -1 when never named.
  int find(std::string_view name) const;
  void set(int index, Vec4 value);
  Vec4 value(int index) const { return values_[static_cast<std::size_t>(index)]; }
  bool isSet(int index) const { return set_[static_cast<std::size_t>(index)]; }
  std::uint64_t version() const { return version_; }

 private:
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, int, NameHash, std::equal_to<>> index_;
  std::vector<Vec4> values_;
  std::vector<bool> set_;
  std::uint64_t version_ = 1;
};

// Blend, cull and depth state of a material pass.
struct RenderState {
  bool blend = false;
  GLenum src = GL_ONE;
  GLenum dst = GL_ZERO;
  int cull = 2;  // 0 off, 1 front, 2 back
  bool depthWrite = true;
  bool depthTest = true;
  bool transparent = false;  // drawn after the opaque draws, back to front
};

class ProgramCache {
 public:
  ProgramCache(Log& log, GlApi api, GlobalTable& globals);
  ~ProgramCache();
  ProgramCache(const ProgramCache&) = delete;
  ProgramCache& operator=(const ProgramCache&) = delete;

  // The program of a shader pass and variant, built on first use; the error program when it
  // does not build (logged once, naming `label` and the line of each error).
  Program& get(const ShaderProgram& source, const std::string& label,
               const ShaderVariantKey& variant, bool instanced);
  Program& errorProgram(bool instanced);
  // For shaders without a program of their own: the main texture tinted by the main colour.
  Program& plainProgram(bool instanced);
  // The interface's batched quads.
  Program& interfaceProgram();
  // A camera's background picture, drawn over its viewport.
  Program& backgroundProgram();
  // What the G-buffer takes of an opaque surface: its world position, normal and colour.
  Program& surfaceProgram(bool instanced);
  std::size_t size() const { return programs_.size(); }

 private:
  Program* build(const std::string& vertex, const std::string& vertexFile,
                 const std::string& fragment, const std::string& fragmentFile,
                 const std::string& defines, const std::string& label, bool instanced);
  GLuint compile(GLenum stage, const std::string& text, const std::string& file,
                 const std::string& label, bool& ok);
  std::string prelude(const std::string& defines, bool instanced, bool vertexStage) const;
  void describeUniforms(Program& program);

  Log& log_;
  GlApi api_;
  GlobalTable& globals_;
  std::deque<Program> programs_;  // addresses stay put
  std::unordered_map<std::string, Program*> byKey_;
  Program* error_[2] = {nullptr, nullptr};
  Program* plain_[2] = {nullptr, nullptr};
  Program* interface_ = nullptr;
  Program* background_ = nullptr;
  Program* surface_[2] = {nullptr, nullptr};
};

struct GpuMesh {
  GLuint vao = 0;
  GLuint vertices = 0;
  GLuint indices = 0;
  std::uint64_t version = 0;
  std::vector<SubMesh> subMeshes;
  bool usable = false;  // false: empty, or too large for the device (logged once)
};

struct GpuTexture {
  GLuint id = 0;
  int uploads = -1;
  // The size of the storage last made, so a new picture of the same size replaces the texels
  // in place instead of making the storage again.
  int width = 0;
  int height = 0;
  bool usable = false;  // false: too large for the device (logged once), drawn white
  bool mipmaps = false;
  // The sampler state last applied; -1 before the first.
  int filter = -1;
  int wrap = -1;
};

// What the light passes read of the opaque surfaces drawn into one target (the screen or a
// render texture), at that target's size, with a depth buffer of its own.
struct GBuffer {
  GLuint framebuffer = 0;
  GLuint position = 0;  // RGBA32F, world space; w 1 where a surface is
  GLuint normal = 0;    // RGBA16F, world space
  GLuint albedo = 0;    // RGBA8
  GLuint depth = 0;
  int width = 0;
  int height = 0;
  bool usable = false;
  bool failed = false;  // logged; not tried again at this size
};

// A render texture's buffers: the colour texture that materials sample and its depth buffer.
struct GpuTarget {
  GLuint framebuffer = 0;
  GLuint color = 0;  // a texture
  GLuint depth = 0;  // a renderbuffer, 0 without one
  int width = 0;
  int height = 0;
  std::uint64_t version = 0;
  bool usable = false;  // false: it could not be made (logged once a version)
  // The sampler state last applied; -1 before the first.
  int filter = -1;
  int wrap = -1;
  GBuffer gbuffer;  // made for the first light pass drawn into it
};

// One value of a material pass's uniform, resolved when the material was last seen to change.
struct SlotValue {
  Vec4 value{0.0f};
  bool fromGlobal = false;           // the material lacks it: read the global table
  Ref<Texture2D> texture;            // Texture slots
  Ref<RenderTexture> renderTexture;  // Texture slots that show what a camera drew
};

struct MaterialPass {
  Program* program = nullptr;
  Program* instanced = nullptr;   // made on the first instanced draw
  std::vector<SlotValue> values;  // one per program uniform
  std::vector<SlotValue> instancedValues;
  RenderState state;
  // Its opaque draws' sort key (program, first texture, material), worked out once a camera
  // frame; GL names past the bits the key gives them only group draws less well.
  std::uint64_t key = 0;
  std::uint64_t keyStamp = 0;
  std::uint32_t ordinal = 0;  // its material's
  // Drawn in a list after deferred lighting: added to the lit image, not depth tested.
  RenderState lightState;
  // Pass 0 drawn into the G-buffer, made on the first light pass that needs it.
  Program* surface = nullptr;
  Program* surfaceInstanced = nullptr;
  std::vector<SlotValue> surfaceValues;
  std::vector<SlotValue> surfaceInstancedValues;
};

struct GpuMaterial {
  std::uint32_t ordinal = 0;  // the order it was first seen in, to group its draws by
  std::uint64_t version = 0;
  bool resolved = false;
  std::vector<MaterialPass> passes;
};

// Bound GL state, so unchanged state is not set again, and the binds are counted.
struct StateCache {
  GLuint program = 0;
  std::array<GLuint, kMaxTextureUnits> textures{};
  int activeUnit = -1;
  bool blend = false;
  GLenum src = GL_ONE;
  GLenum dst = GL_ZERO;
  int cull = -1;
  bool depthWrite = true;
  bool depthTest = true;
  GLuint vao = 0;

  void reset();
};

// One draw of the camera's own, kept to be sorted, with what it draws with.
struct DrawItem {
  std::uint64_t key = 0;  // program, texture, material: opaque draws sort by it
  const void* material = nullptr;
  float depth = 0.0f;  // camera-space z; transparent draws sort far to near
  std::uint32_t command = 0;
  GpuMesh* mesh = nullptr;  // null: nothing to draw (counted as skipped)
  MaterialPass* pass = nullptr;
  // A single draw's own, copied so the sorted draws are read in order rather than from
  // commands all over the frame.
  bool single = false;
  int subMesh = 0;
  std::uint64_t version = 0;  // the material's
  Mat4 matrix{1.0f};
};

}  // namespace platform::gl

namespace platform {

struct GlRenderDevice::Impl {
  Impl(Log& log, std::unique_ptr<GlContext> context, const GlDeviceOptions& options);
  ~Impl();

  // Device set-up; false when no framebuffer can be made.
  bool start();
  bool makeTarget(int width, int height);
  void freeTarget();

  // Resources.
  gl::GpuMesh* meshFor(const Mesh& mesh);
  gl::GpuTexture* textureFor(const Texture2D& texture);
  gl::GpuMaterial* materialFor(const Material& material);
  gl::MaterialPass* passFor(const Material& material, int pass);
  void uploadMesh(const Mesh& mesh, gl::GpuMesh& gpu);
  void uploadTexture(const Texture2D& texture, gl::GpuTexture& gpu);
  void resolveMaterial(const Material& material, gl::GpuMaterial& gpu);
  void resolveValues(const Material& material, const gl::Program& program,
                     std::vector<gl::SlotValue>& out);
  gl::RenderState stateOf(const Material& material) const;
  void freeMesh(gl::GpuMesh& gpu);
  void freeTexture(gl::GpuTexture& gpu);

  // Render textures and G-buffers (GlTargets.cpp).
  gl::GpuTarget* targetFor(const RenderTexture& texture);
  void makeRenderTarget(const RenderTexture& texture, gl::GpuTarget& gpu);
  void freeRenderTarget(gl::GpuTarget& gpu);
  // The colour texture of a render texture for a material to show; the white texture when it
  // could not be made or is being drawn into.
  GLuint renderTextureId(const RenderTexture& texture);
  bool makeGBuffer(gl::GBuffer& gbuffer, int width, int height);
  void freeGBuffer(gl::GBuffer& gbuffer);
  void forgetBound(GLuint texture);

  // The light passes (GlDeferred.cpp): the G-buffer filled from this frame's opaque draws once
  // a list after deferred lighting has something to draw; false when it cannot be.
  bool readyGBuffer(const CameraFrame& frame);
  void drawSurface(const CameraFrame& frame, const gl::DrawItem& item);
  gl::Program* surfaceProgramFor(const Material& material, gl::MaterialPass& pass, bool instanced);
  // Whether the list that starts at `begin` draws anything.
  static bool listDraws(const CameraFrame& frame, std::size_t begin);

  // Drawing.
  void drawFrame(const CameraFrame& frame);
  void runCommand(const CameraFrame& frame, const RenderCommand& command);
  void drawMesh(const DrawMeshCommand& draw);
  void drawMeshWith(const Mat4& matrix, int subMesh, std::uint64_t version, gl::GpuMesh* gpu,
                    gl::MaterialPass* pass);
  void drawInstanced(const DrawMeshInstancedCommand& draw);
  void drawInstancedWith(const DrawMeshInstancedCommand& draw, const Material* material,
                         gl::GpuMesh* gpu, gl::MaterialPass* pass);
  void drawLines(const DrawLinesCommand& draw);
  // The frame's background picture over its viewport, behind everything.
  void drawBackground(const CameraFrame& frame);
  // The interface (GlInterface.cpp): a run of quads and glyph runs, batched.
  bool startInterface();
  void freeInterface();
  void drawInterface(std::span<const RenderCommand> commands);
  void clearViewport(bool color, bool depth, Color background);
  // Makes the program current with this frame's camera values and the pass's values; false
  // when it cannot draw.
  void useProgram(gl::Program& program);
  void uploadValues(gl::Program& program, const void* owner, std::uint64_t version,
                    const std::vector<gl::SlotValue>& values, const MaterialPropertyBlock* block);
  void uploadObject(const gl::Program& program, const Mat4& matrix);
  void applyState(const gl::RenderState& state);
  void bindTexture(int unit, GLuint id);
  // How the texture `id` is filtered and wrapped (it is left bound to unit 0).
  void setSampling(GLuint id, GLint minify, GLint magnify, WrapMode wrap);
  void bindVao(GLuint vao);
  void bindFramebuffer(GLuint id);
  // The GL name a material's texture slot draws with.
  GLuint textureIdOf(const gl::SlotValue& value);
  void uploadInstances(const DrawMeshInstancedCommand& draw, GLsizei count);
  std::uint64_t sortKey(gl::MaterialPass* pass);
  float viewDepth(const Mat4& matrix) const;
  void drawSorted(const CameraFrame& frame, std::vector<gl::DrawItem>& items);
  gl::Program* instancedProgramFor(const Material& material, gl::MaterialPass& pass);
  void streamVertices(std::size_t floats);

  Log& log;
  std::unique_ptr<GlContext> context;
  GlDeviceOptions options;
  gl::GlobalTable globals;
  std::unique_ptr<gl::ProgramCache> programs;
  gl::StateCache state;
  GlFrameStats stats;
  GlFrameStats frameStats;  // being counted

  // The screen.
  GLuint framebuffer = 0;
  GLuint colorBuffer = 0;
  GLuint depthBuffer = 0;
  int width = 0;
  int height = 0;
  int maxRenderbuffer = 0;
  int maxTextureSide = 0;
  bool targetReady = false;
  // The screen size last asked for (made, clamped or failed), not tried again until it changes.
  int askedWidth = -1;
  int askedHeight = -1;
  bool screenCleared = false;
  bool drewThisFrame = false;

  // Resources by the key syncResources gives (the resource's address).
  std::unordered_map<const void*, gl::GpuMesh> meshes;
  std::unordered_map<const void*, gl::GpuTexture> textures;
  std::unordered_map<const void*, gl::GpuMaterial> materials;
  std::uint32_t materialsSeen = 0;
  std::unordered_map<const void*, gl::GpuTarget> targets;
  GLuint whiteTexture = 0;
  GLuint blackTexture = 0;  // G-buffer samplers outside the light passes: no surface
  gl::GBuffer screenGBuffer;
  // Float colour buffers for the G-buffer (always on desktop GL; an extension on ES).
  bool floatBuffers = false;
  bool deferredLogged = false;
  GLuint boundFramebuffer = 0;
  // The material values whose textures were the last bound, so a run of draws of one material
  // binds them once; any other bind forgets it.
  const void* lastValues = nullptr;

  // Streams and scratch space, grown as needed and kept.
  GLuint instanceBuffer = 0;
  GLsizeiptr instanceCapacity = 0;
  GLuint streamVao = 0;  // lines and quads: position, uv and colour from streamBuffer
  GLuint streamBuffer = 0;
  GLsizeiptr streamCapacity = 0;
  std::vector<float> scratch;
  // The interface: its batches, their vertex stream and the index pattern every quad shares.
  InterfaceBatcher interfaceBatcher;
  GLuint interfaceVao = 0;
  GLuint interfaceBuffer = 0;
  GLsizeiptr interfaceCapacity = 0;
  GLuint interfaceIndices = 0;
  std::size_t interfaceIndexQuads = 0;  // quads the index buffer covers
  std::vector<gl::DrawItem> opaque;
  std::vector<gl::DrawItem> transparent;
  std::vector<gl::DrawItem> sortSpare;

  // This camera frame.
  Mat4 worldToCamera{1.0f};
  Mat4 cameraToClip{1.0f};
  Mat4 worldToClip{1.0f};
  Vec3 cameraPosition{0.0f};
  Color ambient = kColorBlack;
  int lightCount = 0;
  std::array<Vec4, gl::kMaxLights> lightPosition{};
  std::array<Vec4, gl::kMaxLights> lightDirection{};
  std::array<Vec4, gl::kMaxLights> lightColor{};
  std::array<Vec4, gl::kMaxLights> lightParams{};
  std::uint64_t cameraStamp = 0;
  int viewport[4] = {0, 0, 0, 0};
  bool overlay = false;
  // Where this camera frame draws: the screen's framebuffer or a render texture's.
  GLuint drawFramebuffer = 0;
  int targetWidth = 0;
  int targetHeight = 0;
  const RenderTexture* drawingInto = nullptr;
  gl::GBuffer* gbuffer = nullptr;
  int gbufferState = 0;  // this camera frame: 0 not filled yet, 1 filled, -1 not to be had
  // In a list after deferred lighting: its draws add light; `skipList` when the G-buffer
  // cannot be had, so the list is left out as a forward device would.
  bool lightList = false;
  bool skipList = false;
};

}  // namespace platform
