/*
 * Builds shaders from content data in two stages: a GLSL file becomes a ShaderSourceFile holding
 * its checked text, and a shader's JSON becomes a Shader whose programs hold copies of that text.
 * The second stage reaches the first through the asset database, by way of ShaderReader. The
 * shader loader reads and checks the members first, gathering faults as it goes, and only when
 * those reads succeeded does it settle which sources each pass gets. A failed read or a half
 * program yields null.
 */
#include "platform/assets/ShaderAsset.h"

#include <algorithm>
#include <optional>
#include <sstream>
#include <system_error>

#include "platform/assets/detail/JsonFields.h"
#include "platform/core/FileRead.h"

namespace platform {

namespace {

using json = nlohmann::json;

// The same six characters std::isspace accepts in the C locale, but independent of the current
// locale and well defined for negative char values.
bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// A "#version" directive on any line: the back end writes its own, and GLSL takes one only.
bool hasVersionLine(const std::string& text) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::size_t i = 0;
    while (i < line.size() && isBlank(line[i])) ++i;
    if (i == line.size() || line[i] != '#') continue;
    ++i;
    while (i < line.size() && isBlank(line[i])) ++i;
    // GLSL allows blanks before and after the '#', so "  #  version 330" is caught too. After a
    // lone '#', i equals line.size(), which compare accepts: it compares an empty rest and finds
    // no match.
    if (line.compare(i, 7, "version") == 0) return true;
  }
  return false;
}

// Empty when `name` can be a keyword; otherwise why not.
std::string keywordFault(const std::string& name) {
  if (name.empty()) return "must not be empty";
  const auto letter = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
  };
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  // Reading name[0] relies on the empty check above. The first character must be a letter or '_',
  // so "_2D" passes and "2D" does not.
  const bool word = letter(name[0]) && std::all_of(name.begin(), name.end(),
                                                   [&](char c) { return letter(c) || digit(c); });
  if (!word) {
    return "'" + name + "' cannot be a keyword: letters, digits and '_', not starting with a digit";
  }
  if (name.rfind("GL_", 0) == 0 || name.find("__") != std::string::npos) {
    return "'" + name + "' is a name GLSL keeps for itself (\"GL_\" first or \"__\" inside)";
  }
  return {};
}

// The two halves of a program as one member list gives them: each set or not.
struct Sources {
  std::optional<std::string> vertex;
  std::optional<std::string> fragment;
  // Set together with the text of the same half, so code that has tested `vertex` or `fragment`
  // may dereference the matching file name as well.
  std::optional<std::string> vertexFile;
  std::optional<std::string> fragmentFile;
};

// Holds what every read needs, so shader-level and pass-level sources go through the same code. It
// keeps references: the database and the fault list must outlive it.
class ShaderReader {
 public:
  ShaderReader(AssetDatabase& assets, DataFaults& faults) : assets_(assets), faults_(faults) {}

  // Reads "vertex" and "fragment" of `f` into `out`; false after a fault.
  bool readSources(const detail::FieldSet& f, Sources& out) {
    // Both halves are tried even if the first fails, so two bad paths are reported together. An
    // absent member is no fault here and leaves its half unset; whether the halves pair up is for
    // combine to judge.
    bool ok = true;
    if (const json* v = f.find("vertex")) {
      std::string file;
      std::string text;
      if (readSource(*v, f.path("vertex"), file, text)) {
        out.vertexFile = std::move(file);
        out.vertex = std::move(text);
      } else {
        ok = false;
      }
    }
    if (const json* v = f.find("fragment")) {
      std::string file;
      std::string text;
      if (readSource(*v, f.path("fragment"), file, text)) {
        out.fragmentFile = std::move(file);
        out.fragment = std::move(text);
      } else {
        ok = false;
      }
    }
    return ok;
  }

  // Appends the good names to `out`, which doubles as the record of names already seen: for ["A",
  // "A"] the second entry finds the first and is faulted at index 1. An empty list is accepted.
  // After a false return `out` may hold part of the list, so the caller must discard it.
  bool readKeywords(const json& list, const std::string& path, std::vector<std::string>& out) {
    if (!list.is_array() || list.size() > kMaxShaderKeywords) {
      faults_.add(path, "must be a list of at most " + std::to_string(kMaxShaderKeywords) +
                            " keyword names");
      return false;
    }
    bool ok = true;
    for (std::size_t i = 0; i < list.size(); ++i) {
      const std::string itemPath = jsonPath(path, i);
      std::string name;
      if (!detail::readString(list[i], itemPath, faults_, name)) {
        ok = false;
      } else if (std::string why = keywordFault(name); !why.empty()) {
        faults_.add(itemPath, why);
        ok = false;
      } else if (std::find(out.begin(), out.end(), name) != out.end()) {
        faults_.add(itemPath, "names the keyword '" + name + "' twice");
        ok = false;
      } else {
        out.push_back(std::move(name));
      }
    }
    return ok;
  }

 private:
  // One GLSL file of the content folder, read through the database (which reads it once).
  bool readSource(const json& value, const std::string& path, std::string& file,
                  std::string& text) {
    if (!detail::readString(value, path, faults_, file)) return false;
    Object* asset = assets_.load(file, faults_, path);
    if (asset == nullptr) return false;
    // The path may name an asset of another kind that loads perfectly well, such as a texture, so
    // the type is checked before the text is used.
    const auto* source = dynamic_cast<const ShaderSourceFile*>(asset);
    if (source == nullptr) {
      faults_.add(path, "'" + file + "' is not a GLSL source (.vert, .frag or .glsl)");
      return false;
    }
    // A copy, so the shader built from it does not depend on the database keeping the source
    // object.
    text = source->text;
    return true;
  }

  AssetDatabase& assets_;
  DataFaults& faults_;
};

// The program `own` and the shader's `shared` make together; a fault when only one half is
// there.
bool combine(const Sources& own, const Sources& shared, const std::string& path, DataFaults& faults,
             ShaderProgram& out) {
  // Each half is chosen by itself, the pass's own before the shader's. With a shader giving a.vert
  // and a.frag and a pass giving only b.frag, v is `shared` and f is `own`, which makes a.vert
  // with b.frag. If the shader had no vertex source, v would be unset while f is set, and the pass
  // would be faulted.
  const Sources& v = own.vertex ? own : shared;
  const Sources& f = own.fragment ? own : shared;
  if (v.vertex.has_value() != f.fragment.has_value()) {
    faults.add(path, v.vertex ? "has a \"vertex\" source and no \"fragment\" source"
                              : "has a \"fragment\" source and no \"vertex\" source");
    return false;
  }
  // Past the test above both halves are set or both are unset, so one check covers the two. No
  // program at all is valid and leaves `out` as it was.
  if (!v.vertex) return true;
  out = ShaderProgram{*v.vertexFile, *v.vertex, *f.fragmentFile, *f.fragment};
  return true;
}

}  // namespace

Status loadShaderSourceFile(const std::filesystem::path& file, std::unique_ptr<Object>& out) {
  // A source too large is refused in a shader's terms; the read is bounded all the same, however
  // the file changes meanwhile.
  std::error_code ec;
  // An error from file_size is passed over here, leaving the read below to deal with the file.
  if (const std::uintmax_t size = std::filesystem::file_size(file, ec);
      !ec && size > kMaxShaderSourceBytes) {
    return Status::fail("the file is " + std::to_string(size) +
                        " bytes; a shader source holds at most " +
                        std::to_string(kMaxShaderSourceBytes));
  }
  std::string text;
  if (Status s = readRegularFile(file, text, kMaxShaderSourceBytes); !s) return s;
  // all_of is true for an empty range, so an empty file is refused along with one of blanks only.
  if (std::all_of(text.begin(), text.end(), isBlank)) return Status::fail("holds no program");
  if (hasVersionLine(text)) {
    return Status::fail("has a #version line; the back end writes its own first");
  }
  auto source = std::make_unique<ShaderSourceFile>();
  source->text = std::move(text);
  out = std::move(source);
  return Status::ok();
}

std::unique_ptr<Object> loadShaderAsset(const nlohmann::json& fields, const std::string& at,
                                        AssetDatabase& assets, DataFaults& faults) {
  detail::FieldSet f(fields, at, faults,
                     {"name", "passes", "properties", "keywords", "vertex", "fragment"},
                     "a shader");
  // The FieldSet constructor has already added the fault for this case.
  if (!f.isObject()) return nullptr;
  ShaderReader reader(assets, faults);
  ShaderDesc desc;
  bool ok = true;
  if (!f.require("name") ||
      !detail::readString(*f.find("name"), f.path("name"), faults, desc.name)) {
    ok = false;
  } else if (desc.name.empty()) {
    faults.add(f.path("name"), "must not be empty");
    ok = false;
  }

  Sources shared;
  ok = reader.readSources(f, shared) && ok;
  // Each pass's own sources, by pass number (none for the default pass).
  std::vector<Sources> own;
  std::vector<std::string> passPaths;
  if (const nlohmann::json* passes = f.find("passes")) {
    const std::string path = f.path("passes");
    if (!passes->is_array() || passes->empty() || passes->size() > kMaxShaderPasses) {
      faults.add(path, "must be a list of 1.." + std::to_string(kMaxShaderPasses) + " pass names");
      ok = false;
    } else {
      // Drops the default pass the description starts with, so that only the listed names remain.
      desc.passes.clear();
      for (std::size_t i = 0; i < passes->size(); ++i) {
        const std::string itemPath = jsonPath(path, i);
        const json& item = (*passes)[i];
        std::string name;
        Sources sources;
        if (item.is_object()) {
          detail::FieldSet pass(item, itemPath, faults, {"name", "vertex", "fragment"}, "a pass");
          if (!pass.require("name") ||
              !detail::readString(*pass.find("name"), pass.path("name"), faults, name)) {
            ok = false;
            continue;
          }
          ok = reader.readSources(pass, sources) && ok;
        } else if (!detail::readString(item, itemPath, faults, name)) {
          ok = false;
          continue;
        }
        if (name.empty()) {
          faults.add(itemPath, "must not be empty");
          ok = false;
        } else if (std::find(desc.passes.begin(), desc.passes.end(), name) != desc.passes.end()) {
          faults.add(itemPath, "names the pass '" + name + "' twice");
          ok = false;
        } else {
          // The three lists grow together, and a rejected entry enters none of them, so one index
          // means the same pass in desc.passes, own and passPaths. The pairing loop below depends
          // on that.
          desc.passes.push_back(std::move(name));
          own.push_back(std::move(sources));
          passPaths.push_back(itemPath);
        }
      }
    }
  }
  if (const nlohmann::json* keywords = f.find("keywords")) {
    ok = reader.readKeywords(*keywords, f.path("keywords"), desc.keywords) && ok;
  }
  if (const nlohmann::json* properties = f.find("properties")) {
    const std::string path = f.path("properties");
    if (!properties->is_object()) {
      faults.add(path, "must map property names to numbers");
      ok = false;
    } else {
      // nlohmann::json keeps object members sorted by key, so the properties arrive in name order,
      // not in the order the file lists them.
      for (const auto& [name, value] : properties->items()) {
        float number = 0.0f;
        if (!detail::readFloat(value, jsonPath(path, name), faults, number)) {
          ok = false;
          continue;
        }
        desc.properties.push_back(ShaderProperty{name, number});
      }
    }
  }
  // Stops before the halves are paired: a source that failed to load is unset just like an absent
  // one, and would draw a second, misleading fault about a missing half.
  if (!ok) return nullptr;

  // The shader's pair serves every pass that names nothing of its own; a half pair is a fault
  // only where a pass is left with half a program, and reported once for the shader.
  if (shared.vertex && shared.fragment) {
    desc.program =
        ShaderProgram{*shared.vertexFile, *shared.vertex, *shared.fragmentFile, *shared.fragment};
  }
  // Without "passes" these lists are empty while desc.passes holds its default, so they are
  // brought to the same length. The entries added have no sources and an empty path; that path is
  // never reported, because such a pass takes the branch that uses f.at().
  own.resize(desc.passes.size());
  passPaths.resize(desc.passes.size());
  desc.passPrograms.resize(desc.passes.size());
  bool sharedReported = false;
  for (std::size_t i = 0; i < own.size(); ++i) {
    if (own[i].vertex || own[i].fragment) {
      ok = combine(own[i], shared, passPaths[i], faults, desc.passPrograms[i]) && ok;
    } else if (!sharedReported) {
      ShaderProgram unused;
      // Passing `shared` twice makes combine a plain test of the shader's own pair; the result is
      // dropped, as desc.program already holds it. The test is reached only for a pass without
      // sources, so a shader may give just a fragment source if each pass brings a vertex source.
      sharedReported = !combine(shared, shared, f.at(), faults, unused);
      ok = ok && !sharedReported;
    }
  }
  if (!ok) return nullptr;
  return std::make_unique<Shader>(std::move(desc));
}

}  // namespace platform
