// Programs: each shader pass and keyword variant compiled once, with the version prelude of the
// context's API put before the shader's text, and the uniforms sorted by where their values
// come from. A program that does not build is replaced by the magenta error program, and the
// log names the shader and the line of each error.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <string>

#include "platform/drivers/gl/detail/GlDevice.h"

namespace platform::gl {

namespace {

// No source text in this file carries a version line: prelude() puts it in front, and GLSL wants
// it before anything else. This stage reads only the position and the two matrices, so the error
// program makes few demands on the mesh or the material.
constexpr const char* kErrorVertex = R"glsl(
layout(location = 0) in vec3 a_position;
uniform mat4 u_objectToWorld;
uniform mat4 u_worldToClip;
void main() {
  gl_Position = u_worldToClip * (u_objectToWorld * vec4(a_position, 1.0));
}
)glsl";

constexpr const char* kErrorFragment = R"glsl(
layout(location = 0) out vec4 o_color;
void main() {
  o_color = vec4(1.0, 0.0, 1.0, 1.0);
}
)glsl";

// The input locations follow the vertex layout uploadMesh sets up: 0 position, 1 normal, 2 uv, 3
// colour. A location changed here has to change there too.
constexpr const char* kPlainVertex = R"glsl(
layout(location = 0) in vec3 a_position;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
uniform mat4 u_objectToWorld;
uniform mat4 u_worldToClip;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = u_worldToClip * (u_objectToWorld * vec4(a_position, 1.0));
}
)glsl";

// The three factors multiply, so a mesh without colours, which uploadMesh fills with white, shows
// the texture tinted by the main colour alone.
constexpr const char* kPlainFragment = R"glsl(
uniform sampler2D u_mainTexture;
uniform vec4 u_mainColor;
in vec2 v_uv;
in vec4 v_color;
layout(location = 0) out vec4 o_color;
void main() {
  o_color = texture(u_mainTexture, v_uv) * u_mainColor * v_color;
}
)glsl";

// A camera's background picture: a quad already in clip space, covering the viewport.
constexpr const char* kBackgroundVertex = R"glsl(
layout(location = 0) in vec3 a_position;
layout(location = 2) in vec2 a_uv;
out vec2 v_uv;
void main() {
  v_uv = a_uv;
  gl_Position = vec4(a_position.xy, 0.0, 1.0);
}
)glsl";

// The picture's own alpha is dropped and 1 is written, so the background leaves an opaque target
// behind it.
constexpr const char* kBackgroundFragment = R"glsl(
uniform sampler2D u_backgroundTexture;
in vec2 v_uv;
layout(location = 0) out vec4 o_color;
void main() {
  o_color = vec4(texture(u_backgroundTexture, v_uv).rgb, 1.0);
}
)glsl";

// The interface's batched quads arrive in world space (pixels on the overlay, whose projection
// takes pixels), with their canvas-space position and clip rectangle: what falls outside the
// rectangle is discarded, so clipped elements batch with the rest.
constexpr const char* kInterfaceVertex = R"glsl(
layout(location = 0) in vec3 a_position;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
layout(location = 5) in vec2 a_canvas;
layout(location = 6) in float a_textured;
layout(location = 7) in vec4 a_clip;
uniform mat4 u_worldToClip;
out vec2 v_uv;
out vec4 v_color;
out vec2 v_canvas;
out float v_textured;
flat out vec4 v_clip;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  v_canvas = a_canvas;
  v_textured = a_textured;
  v_clip = a_clip;
  gl_Position = u_worldToClip * vec4(a_position, 1.0);
}
)glsl";

// The clip rectangle holds its lower corner in xy and its upper corner in zw, and its edges count
// as inside: with a clip of (10, 10, 50, 30), a fragment at x = 50 is kept and one at x = 50.5 is
// discarded. A quad without a texture takes a white texel, so its vertex colour comes out
// unchanged.
constexpr const char* kInterfaceFragment = R"glsl(
uniform sampler2D u_interfaceTexture;
in vec2 v_uv;
in vec4 v_color;
in vec2 v_canvas;
in float v_textured;
flat in vec4 v_clip;
layout(location = 0) out vec4 o_color;
void main() {
  if (v_canvas.x < v_clip.x || v_canvas.y < v_clip.y || v_canvas.x > v_clip.z ||
      v_canvas.y > v_clip.w) {
    discard;
  }
  vec4 texel = v_textured > 0.5 ? texture(u_interfaceTexture, v_uv) : vec4(1.0);
  o_color = texel * v_color;
}
)glsl";

// The G-buffer's view of an opaque surface: where it is, which way it faces and its colour (the
// main texture tinted by the main colour), the colour only where the surface takes light.
constexpr const char* kSurfaceVertex = R"glsl(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
uniform mat4 u_objectToWorld;
uniform mat4 u_worldToClip;
uniform vec4 u_mainTexture_ScaleOffset;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
void main() {
  vec4 world = u_objectToWorld * vec4(a_position, 1.0);
  v_world = world.xyz;
  // As the lit shader turns them: lessons scale their models evenly.
  v_normal = mat3(u_objectToWorld) * a_normal;
  v_uv = a_uv * u_mainTexture_ScaleOffset.xy + u_mainTexture_ScaleOffset.zw;
  v_color = a_color;
  gl_Position = u_worldToClip * world;
}
)glsl";

// The interpolated normal is scaled back to length 1; one of length zero is replaced by (0, 0,
// -1), since dividing by its length would give no usable direction. An unlit surface has
// u_surfaceLit at 0 and so writes a black albedo, while its position and normal are still
// recorded.
constexpr const char* kSurfaceFragment = R"glsl(
uniform sampler2D u_mainTexture;
uniform vec4 u_mainColor;
uniform float u_surfaceLit;
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
layout(location = 0) out vec4 o_position;
layout(location = 1) out vec4 o_normal;
layout(location = 2) out vec4 o_albedo;
void main() {
  float length2 = dot(v_normal, v_normal);
  o_position = vec4(v_world, 1.0);
  o_normal = vec4(length2 > 0.0 ? v_normal * inversesqrt(length2) : vec3(0.0, 0.0, -1.0), 0.0);
  vec4 base = texture(u_mainTexture, v_uv) * u_mainColor * v_color;
  o_albedo = vec4(base.rgb * u_surfaceLit, 1.0);
}
)glsl";

// The instanced variant feeds the object matrix per instance: the uniform's declaration in
// the vertex stage gives way to the vertex input the prelude declares. Spaces keep the lines.
std::string withoutObjectUniform(const std::string& text) {
  // The prelude of the instanced variant defines u_objectToWorld as a macro for the instance
  // matrix. A uniform declaration left in the text would be expanded into a second declaration of
  // that input and would not compile.
  std::string out = text;
  const std::string_view name = "u_objectToWorld";
  std::size_t at = 0;
  while ((at = out.find(name, at)) != std::string::npos) {
    // The statement starts just after the nearest semicolon, brace or line break before the name.
    // A name at position 0 has nothing before it, and the test keeps at - 1 from wrapping round.
    std::size_t start = out.find_last_of(";}{\n", at == 0 ? 0 : at - 1);
    start = start == std::string::npos ? 0 : start + 1;
    // With no semicolon left there can be no further declaration, so the search ends.
    const std::size_t end = out.find(';', at);
    if (end == std::string::npos) break;
    // Runs of white space shrink to one blank and the ends are trimmed, so "  uniform   mat4
    // u_objectToWorld ;" compares equal to the plain spelling below.
    std::string words;
    for (std::size_t i = start; i < end; ++i) {
      const char c = out[i];
      if (std::isspace(static_cast<unsigned char>(c))) {
        if (!words.empty() && words.back() != ' ') words += ' ';
      } else {
        words += c;
      }
    }
    while (!words.empty() && words.back() == ' ') words.pop_back();
    // Only a whole declaration matches. A use such as "u_worldToClip * (u_objectToWorld * p)"
    // stays in the text for the macro to rename, and so does a longer name that merely begins with
    // these letters.
    if (words == "uniform mat4 u_objectToWorld" || words == "uniform highp mat4 u_objectToWorld") {
      // The semicolon is blanked as well. Characters are overwritten and not erased, so the text
      // keeps its length and the position in end stays valid.
      for (std::size_t i = start; i <= end; ++i) {
        if (out[i] != '\n') out[i] = ' ';
      }
    }
    // The search goes on from the end of this statement, which moves it forward on every round,
    // whether or not something was blanked.
    at = end;
  }
  return out;
}

// "0:12(8): error: ..." (Mesa), "ERROR: 0:12: ..." and the like: the line number, or 0.
int errorLineOf(std::string_view line, std::string_view& message) {
  // Looks for a single digit and a colon, the number of the source string, with the line number
  // behind them. "0:12(8): error: bad" matches at its first character, reads 12, skips "(8)" and
  // then ": ", and leaves "error: bad" as the message.
  for (std::size_t i = 0; i + 2 < line.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(line[i])) || line[i + 1] != ':') continue;
    // A digit before this one means it is the tail of a longer number, as the 2 in "12:5", and not
    // a source string number.
    if (i > 0 && std::isdigit(static_cast<unsigned char>(line[i - 1]))) continue;
    std::size_t j = i + 2;
    int number = 0;
    bool digits = false;
    while (j < line.size() && std::isdigit(static_cast<unsigned char>(line[j]))) {
      number = number * 10 + (line[j] - '0');
      digits = true;
      ++j;
      // Stops before the int can overflow: the value was at most 100000000 before this digit, so
      // it is now at most 1000000009.
      if (number > 100000000) break;
    }
    // A digit and colon with no number after them were ordinary text; the search goes on further
    // along the line.
    if (!digits) continue;
    // Skip a column "(8)" and the separator.
    if (j < line.size() && line[j] == '(') {
      const std::size_t close = line.find(')', j);
      j = close == std::string_view::npos ? j : close + 1;
    }
    while (j < line.size() && (line[j] == ':' || line[j] == ' ')) ++j;
    // The message is a view into the caller's line and lives only as long as the log text behind
    // it.
    message = line.substr(j);
    return number;
  }
  // Without a recognised position the whole line is the message, and the 0 tells compile() to
  // leave out the line number.
  message = line;
  return 0;
}

std::string infoLog(GLuint object, bool program) {
  GLint length = 0;
  if (program) {
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  } else {
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  }
  // The reported length counts the terminating null, so 1 stands for an empty log just as 0 does.
  if (length <= 1) return {};
  std::string text(static_cast<std::size_t>(length), '\0');
  if (program) {
    glGetProgramInfoLog(object, length, nullptr, text.data());
  } else {
    glGetShaderInfoLog(object, length, nullptr, text.data());
  }
  // Cuts the text at its first null, which drops the terminator and whatever the driver left
  // unwritten after it.
  text.resize(std::strlen(text.c_str()));
  return text;
}

// The order of the tests decides: fixed names come first, so a G-buffer sampler is not taken for a
// material's texture. The name must arrive without its "[0]", or the light arrays would not be
// found in the table.
UniformSource sourceOf(std::string_view name, GLenum type) {
  struct Named {
    std::string_view name;
    UniformSource source;
  };
  static constexpr Named kNamed[] = {
      {"u_objectToWorld", UniformSource::ObjectToWorld},
      {"u_worldToClip", UniformSource::WorldToClip},
      {"u_worldToCamera", UniformSource::WorldToCamera},
      {"u_cameraToClip", UniformSource::CameraToClip},
      {"u_cameraPosition", UniformSource::CameraPosition},
      {"u_screenSize", UniformSource::ScreenSize},
      {"u_ambient", UniformSource::Ambient},
      {"u_lightCount", UniformSource::LightCount},
      {"u_lightPosition", UniformSource::LightPosition},
      {"u_lightDirection", UniformSource::LightDirection},
      {"u_lightColor", UniformSource::LightColor},
      {"u_lightParams", UniformSource::LightParams},
      {"u_surfaceLit", UniformSource::SurfaceLit},
      {"_GBufferPosition", UniformSource::GBufferPosition},
      {"_GBufferNormal", UniformSource::GBufferNormal},
      {"_GBufferAlbedo", UniformSource::GBufferAlbedo},
  };
  for (const Named& n : kNamed) {
    if (n.name == name) return n.source;
  }
  if (type == GL_SAMPLER_2D) return UniformSource::Texture;
  constexpr std::string_view kScaleOffset = "_ScaleOffset";
  // Strictly longer, so a texture's name is always left once the suffix is cut:
  // "u_mainTexture_ScaleOffset" belongs to "u_mainTexture", while a bare "_ScaleOffset" is an
  // ordinary value.
  if (name.size() > kScaleOffset.size() && name.ends_with(kScaleOffset)) {
    return UniformSource::ScaleOffset;
  }
  return UniformSource::Value;
}

}  // namespace

// Finds the name or adds it. The index serves both values_ and set_, so the two must grow
// together. A new entry is zero and marked as not set, and the version stays as it is because no
// value has been given yet.
int GlobalTable::indexOf(std::string_view name) {
  if (auto it = index_.find(name); it != index_.end()) return it->second;
  const int index = static_cast<int>(values_.size());
  index_.emplace(std::string(name), index);
  values_.emplace_back(0.0f);
  set_.push_back(false);
  return index;
}

// Unlike indexOf, this adds nothing; an unknown name gives -1, which must not be passed on to
// set().
int GlobalTable::find(std::string_view name) const {
  auto it = index_.find(name);
  return it == index_.end() ? -1 : it->second;
}

void GlobalTable::set(int index, Vec4 value) {
  const auto i = static_cast<std::size_t>(index);
  // Writing the same value again leaves the version alone. The first write counts as a change even
  // when the value is zero, because the entry goes from not set to set.
  if (set_[i] && values_[i] == value) return;
  values_[i] = value;
  set_[i] = true;
  ++version_;
}

ProgramCache::ProgramCache(Log& log, GlApi api, GlobalTable& globals)
    : log_(log), api_(api), globals_(globals) {}

ProgramCache::~ProgramCache() {
  for (Program& p : programs_) {
    if (p.id != 0) glDeleteProgram(p.id);
  }
}

std::string ProgramCache::prelude(const std::string& defines, bool instanced,
                                  bool vertexStage) const {
  // The version line has to come first, then the precisions, then the keyword defines. GLSL ES
  // gives fragment shaders no default float precision, so without that line every float there
  // would need its own.
  std::string out = api_ == GlApi::Es
                        ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                        : "#version 330 core\n";
  out += defines;
  if (instanced && vertexStage) {
    // A mat4 input takes four locations in a row, here 4 to 7, which uploadMesh feeds column by
    // column from the instance buffer. Only the vertex stage can read per-instance inputs, so the
    // fragment stage gets neither line.
    out += "layout(location = 4) in mat4 kitab_instanceMatrix;\n";
    out += "#define u_objectToWorld kitab_instanceMatrix\n";
  }
  // Errors then name the lines of the shader's own file.
  out += "#line 1\n";
  return out;
}

// Returns the shader object even when it failed, and the caller has to delete it. The flag ok is
// only ever cleared here, so one flag can collect the result of both stages.
GLuint ProgramCache::compile(GLenum stage, const std::string& text, const std::string& file,
                             const std::string& label, bool& ok) {
  const GLuint shader = glCreateShader(stage);
  const char* source = text.c_str();
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint status = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
  if (status == GL_TRUE) return shader;
  ok = false;
  const std::string messages = infoLog(shader, false);
  const std::string stageName = stage == GL_VERTEX_SHADER ? "vertex" : "fragment";
  int reported = 0;
  std::size_t from = 0;
  // Reports at most five lines, since one mistake often brings a long tail of others. Blank lines
  // are passed over and do not count towards the five.
  while (from < messages.size() && reported < 5) {
    std::size_t to = messages.find('\n', from);
    if (to == std::string::npos) to = messages.size();
    const std::string_view line(messages.data() + from, to - from);
    from = to + 1;
    if (line.find_first_not_of(" \t\r") == std::string_view::npos) continue;
    std::string_view message;
    const int number = errorLineOf(line, message);
    std::string entry = "GL: shader " + label + " does not compile: " + stageName + " " +
                        (file.empty() ? std::string("source") : file);
    if (number > 0) entry += " line " + std::to_string(number);
    entry += ": " + std::string(message);
    log_.error(std::move(entry));
    ++reported;
  }
  // A driver may fail a shader and say nothing about it; the failure still gets one entry.
  if (reported == 0) {
    log_.error("GL: shader " + label + " does not compile: " + stageName + " " + file);
  }
  return shader;
}

// Compiles both stages and links them. A null return means the reason has been logged and nothing
// was added to programs_; the callers then put the error program in its place.
Program* ProgramCache::build(const std::string& vertex, const std::string& vertexFile,
                             const std::string& fragment, const std::string& fragmentFile,
                             const std::string& defines, const std::string& label, bool instanced) {
  bool ok = true;
  const std::string vertexText =
      prelude(defines, instanced, true) + (instanced ? withoutObjectUniform(vertex) : vertex);
  const std::string fragmentText = prelude(defines, false, false) + fragment;
  // The fragment stage is compiled even when the vertex stage has failed, so one run logs the
  // errors of both.
  const GLuint vs = compile(GL_VERTEX_SHADER, vertexText, vertexFile, label, ok);
  const GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentText, fragmentFile, label, ok);
  GLuint id = 0;
  if (ok) {
    id = glCreateProgram();
    glAttachShader(id, vs);
    glAttachShader(id, fs);
    glLinkProgram(id);
    GLint linked = GL_FALSE;
    glGetProgramiv(id, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
      std::string why = infoLog(id, true);
      // Only the first line of the linker's text is kept, so the failure stays a single log entry.
      if (const std::size_t end = why.find('\n'); end != std::string::npos) why.resize(end);
      log_.error("GL: shader " + label + " does not link: " + why);
      glDeleteProgram(id);
      id = 0;
      ok = false;
    } else {
      // A shader that is still attached is only marked by glDeleteShader and lives on with its
      // program. Detaching first lets the deletes below free it at once.
      glDetachShader(id, vs);
      glDetachShader(id, fs);
    }
  }
  glDeleteShader(vs);
  glDeleteShader(fs);
  if (!ok) return nullptr;
  // Callers keep the address of this entry in the key map, in the cached slots and in material
  // passes, so programs_ must not move its elements when it grows.
  Program& p = programs_.emplace_back();
  p.id = id;
  p.label = label;
  describeUniforms(p);
  return &p;
}

// Turns the linked program's active uniforms into slots: where each one lives, what type it has
// and where its value comes from. Sampler units are handed out and stored in the program here,
// once, so drawing only has to bind textures to them.
void ProgramCache::describeUniforms(Program& program) {
  GLint count = 0;
  glGetProgramiv(program.id, GL_ACTIVE_UNIFORMS, &count);
  GLint longest = 0;
  glGetProgramiv(program.id, GL_ACTIVE_UNIFORM_MAX_LENGTH, &longest);
  std::string name(static_cast<std::size_t>(std::max(longest, 1)), '\0');
  int unit = 0;
  // Programs are built in the middle of frames: whatever was current stays current, so the
  // device's record of the bound program stays true.
  GLint current = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &current);
  glUseProgram(program.id);
  for (GLint i = 0; i < count; ++i) {
    GLsizei length = 0;
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(program.id, static_cast<GLuint>(i), static_cast<GLsizei>(name.size()),
                       &length, &size, &type, name.data());
    std::string n(name.data(), static_cast<std::size_t>(length));
    // GL reports an array by its first element: "u_lightPosition[0]" becomes "u_lightPosition",
    // and the slot's count keeps the number of elements.
    if (n.ends_with("[0]")) n.resize(n.size() - 3);
    // Block members and arrays of structures have no source here.
    if (n.find_first_of(".[") != std::string::npos) continue;
    UniformSlot slot;
    slot.location = glGetUniformLocation(program.id, n.c_str());
    // Members of a block without an instance name carry no dot and pass the test above, but they
    // have no location and are dropped here.
    if (slot.location < 0) continue;
    slot.type = type;
    slot.count = size;
    slot.source = sourceOf(n, type);
    // Reading the ambient light or the light count is what marks a program as lit.
    if (slot.source == UniformSource::Ambient || slot.source == UniformSource::LightCount) {
      program.lit = true;
    }
    const bool gbuffer = slot.source == UniformSource::GBufferPosition ||
                         slot.source == UniformSource::GBufferNormal ||
                         slot.source == UniformSource::GBufferAlbedo;
    if (gbuffer && type != GL_SAMPLER_2D) continue;
    if (slot.source == UniformSource::Texture || gbuffer) {
      // Units go out in the order GL lists the samplers: 0, 1, 2 and so on up to the limit.
      // Samplers skipped earlier use none up.
      if (unit >= kMaxTextureUnits) continue;
      slot.unit = unit++;
      // glUniform1i writes to the program in use, which is why this one was made current before
      // the loop.
      glUniform1i(slot.location, slot.unit);
    } else if (slot.source == UniformSource::ScaleOffset) {
      slot.texture = n.substr(0, n.size() - std::string_view("_ScaleOffset").size());
    } else if (slot.source == UniformSource::Value) {
      // Each plain value gets an entry in the global table, even if materials set it themselves,
      // so resolveValues can fall back on the global by index without looking up the name.
      slot.global = globals_.indexOf(n);
    } else if (slot.source == UniformSource::ObjectToWorld) {
      program.objectToWorld = slot.location;
    }
    // The name is moved away last, because the branches above still read it.
    slot.name = std::move(n);
    program.uniforms.push_back(std::move(slot));
  }
  glUseProgram(static_cast<GLuint>(current));
}

Program& ProgramCache::get(const ShaderProgram& source, const std::string& label,
                           const ShaderVariantKey& variant, bool instanced) {
  // The texts are part of the key: a shader asset loaded again may keep its name but change.
  const std::size_t hash =
      std::hash<std::string>{}(source.vertex) * 31u ^ std::hash<std::string>{}(source.fragment);
  // Line breaks part the label, the keywords, the instancing mark and the hash. The mark is needed
  // because both variants come from the same texts but compile differently.
  std::string key = label;
  key += '\n';
  key += variant.text();
  key += instanced ? "\ni\n" : "\n-\n";
  key += std::to_string(hash);
  if (auto it = byKey_.find(key); it != byKey_.end()) return *it->second;
  std::string name = label;
  if (!variant.keywords.empty()) name += " [" + variant.text() + "]";
  Program* built = build(source.vertex, source.vertexFile, source.fragment, source.fragmentFile,
                         variant.defines(), name, instanced);
  // A failed build is stored under its key as well, so a broken shader is compiled and logged once
  // and not on each request. Many keys may then point to the same error program.
  Program& use = built != nullptr ? *built : errorProgram(instanced);
  byKey_.emplace(std::move(key), &use);
  return use;
}

// Calls build() directly, and build() reports failure by returning null instead of asking for this
// program, so the two cannot call each other without end.
Program& ProgramCache::errorProgram(bool instanced) {
  Program*& slot = error_[instanced ? 1 : 0];
  if (slot == nullptr) {
    slot =
        build(kErrorVertex, "error.vert", kErrorFragment, "error.frag", "", "'error'", instanced);
    if (slot == nullptr) {
      // Nothing builds on this context: an empty program draws nothing, but the run goes on.
      slot = &programs_.emplace_back();
    }
    slot->error = true;
  }
  return *slot;
}

// Serves material passes without a shader text. If it fails to build, the error program's address
// is kept in the slot, and no second attempt is made.
Program& ProgramCache::plainProgram(bool instanced) {
  Program*& slot = plain_[instanced ? 1 : 0];
  if (slot == nullptr) {
    slot =
        build(kPlainVertex, "plain.vert", kPlainFragment, "plain.frag", "", "'plain'", instanced);
    if (slot == nullptr) slot = &errorProgram(instanced);
  }
  return *slot;
}

// Writes three colour outputs (position, normal, albedo), so it needs a target with an attachment
// for each of them.
Program& ProgramCache::surfaceProgram(bool instanced) {
  Program*& slot = surface_[instanced ? 1 : 0];
  if (slot == nullptr) {
    slot = build(kSurfaceVertex, "surface.vert", kSurfaceFragment, "surface.frag", "", "'surface'",
                 instanced);
    if (slot == nullptr) slot = &errorProgram(instanced);
  }
  return *slot;
}

// There is no instanced form: the quad comes in clip space and its shader uses no object matrix.
Program& ProgramCache::backgroundProgram() {
  if (background_ == nullptr) {
    background_ = build(kBackgroundVertex, "background.vert", kBackgroundFragment,
                        "background.frag", "", "'background'", false);
    if (background_ == nullptr) background_ = &errorProgram(false);
  }
  return *background_;
}

// Must stay without an instanced form: the instance matrix would take locations 4 to 7, and this
// shader's own inputs already use 5, 6 and 7.
Program& ProgramCache::interfaceProgram() {
  if (interface_ == nullptr) {
    interface_ = build(kInterfaceVertex, "interface.vert", kInterfaceFragment, "interface.frag", "",
                       "'interface'", false);
    if (interface_ == nullptr) interface_ = &errorProgram(false);
  }
  return *interface_;
}

}  // namespace platform::gl
