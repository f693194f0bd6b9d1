/*
 * Checks how a shader file becomes a Shader: its name, passes, property defaults, keywords and the
 * GLSL sources read from files beside it. The tests that succeed load a file and read the result
 * back, partly through a Material made from it. The tests that fail run tables of broken files and
 * compare the place and wording of the fault. A source pair may be given for the whole shader and
 * replaced half by half in a pass, and several cases turn on that rule.
 */
#include "platform/render/Shader.h"
#include "AssetsFixture.h"
#include "platform/assets/ShaderAsset.h"
#include "platform/render/Material.h"
#include "tests/support/OddPaths.h"

namespace platform::test {
namespace {

// The default is written as the whole number 2 and must be read as a float.
TEST_F(AssetsTest, ShaderTakesItsPassesInOrderAndItsFloatDefaults) {
  write("shaders/light.json", R"({"type": "Shader", "fields": {
    "name": "Custom/Light", "passes": ["Light", "Shape"], "properties": {"_Strength": 2}}})");
  Shader* s = loadClean<Shader>("shaders/light.json");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->passCount(), 2);
  EXPECT_EQ(s->passName(1), "Shape");
  EXPECT_EQ(s->findPass("Light"), 0);
  // The material sets nothing itself, so the 2.0 it returns can come only from the shader's
  // default.
  const Material m(*s);
  EXPECT_FLOAT_EQ(m.getFloat("_Strength"), 2.0f);
  EXPECT_EQ(m.passCount(), 2);
}

// Leaving "passes" out gives one pass, whereas an empty list is a fault, as the last test here
// shows.
TEST_F(AssetsTest, ShaderWithANameOnlyHasOnePass) {
  write("shaders/plain.json", R"({"type": "Shader", "fields": {"name": "Custom/Plain"}})");
  Shader* s = loadClean<Shader>("shaders/plain.json");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->passCount(), 1);
  EXPECT_TRUE(s->program(0).empty()) << "a shader may name no program";
  EXPECT_TRUE(s->keywords().empty());
}

// Neither text may start with a #version line, since the loader refuses such a source. Both are
// also compared character by character after loading.
const char* const kVertex = "layout(location = 0) in vec3 a_position;\nvoid main() {}\n";
const char* const kFragment = "out vec4 o_color;\nvoid main() { o_color = vec4(1.0); }\n";

// The shader names a full pair. Light takes both halves from it, Shape replaces the fragment half,
// and Own replaces both. A pass may be a bare name or an object with sources of its own.
TEST_F(AssetsTest, ShaderTakesItsSourcesPerPassAndItsKeywords) {
  write("shaders/light.vert", kVertex);
  write("shaders/light.frag", kFragment);
  write("shaders/shape.frag", "// the shape\nvoid main() {}\n");
  // Starts with a directive that is not #version, which must be let through.
  write("shaders/own.vert", "#define OWN 1\nvoid main() {}\n");
  write("shaders/light.json", R"({"type": "Shader", "fields": {
    "name": "Custom/Light",
    "vertex": "shaders/light.vert", "fragment": "shaders/light.frag",
    "passes": ["Light", {"name": "Shape", "fragment": "shaders/shape.frag"},
               {"name": "Own", "vertex": "shaders/own.vert", "fragment": "shaders/shape.frag"}],
    "keywords": ["_SOFT", "_EMISSION"]}})");
  Shader* s = loadClean<Shader>("shaders/light.json");
  ASSERT_NE(s, nullptr);
  struct Case {
    int pass;
    const char* vertexFile;
    const char* fragmentFile;
  };
  // Pass 1 is the telling row: its vertex file is the shader's and its fragment file is its own.
  const Case cases[] = {
      {0, "shaders/light.vert", "shaders/light.frag"},
      {1, "shaders/light.vert", "shaders/shape.frag"},
      {2, "shaders/own.vert", "shaders/shape.frag"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pass);
    const ShaderProgram& p = s->program(c.pass);
    EXPECT_EQ(p.vertexFile, c.vertexFile);
    EXPECT_EQ(p.fragmentFile, c.fragmentFile);
  }
  EXPECT_EQ(s->program(0).vertex, kVertex);
  EXPECT_EQ(s->program(0).fragment, kFragment);
  // The leading comment must survive, because sources are kept as written and not tidied.
  EXPECT_EQ(s->program(1).fragment, "// the shape\nvoid main() {}\n");
  // The file lists "_SOFT" first; the shader gives its keywords back sorted.
  EXPECT_EQ(s->keywords(), (std::vector<std::string>{"_EMISSION", "_SOFT"}));

  Material m(*s);
  m.enableKeyword("_SOFT");
  // A name the shader does not declare must stay out of the variant key, or materials that differ
  // in nothing the shader knows would ask for separate variants.
  m.enableKeyword("_UNKNOWN");
  EXPECT_EQ(m.variantKey().keywords, std::vector<std::string>{"_SOFT"});
}

TEST_F(AssetsTest, ShaderSourceFaults) {
  // The rows share this file name as the owner of the fault, so a bad source is reported at the
  // shader that names it.
  const std::string file = "shaders/bad.json";
  write("shaders/ok.vert", kVertex);
  write("shaders/ok.frag", kFragment);
  // GLSL allows blanks before and after the #, so a search for the plain text "#version" would
  // miss this line.
  write("shaders/versioned.frag", std::string("  #  version 330 core\n") + kFragment);
  write("shaders/blank.frag", " \n\t\n");
  // One byte over the limit. The row below spells the numbers out as 262145 and 262144, so a
  // change of the constant needs a change of that text too.
  write("shaders/huge.frag", std::string(kMaxShaderSourceBytes + 1, ' '));
  // A valid asset that exists, so its row fails for its kind and not for a missing file.
  write("textures/plain.json", R"({"type": "Texture2D", "fields": {"width": 1, "height": 1}})");
  struct Case {
    const char* what;
    const char* fields;
    ExpectedFault fault;
  };
  // A half pair is reported where the half was written. In "half a pass" the fragment stands in
  // the pass, giving /fields/passes/1. In the shader's case, pass A completes the pair but B
  // inherits the vertex half alone, and the fault lies at /fields.
  const Case cases[] = {
      {"missing file",
       R"({"name": "S", "vertex": "shaders/none.vert", "fragment": "shaders/ok.frag"})",
       {file, "/fields/vertex", "there is no asset 'shaders/none.vert'"}},
      {"leaves the content folder",
       R"({"name": "S", "vertex": "shaders/ok.vert", "fragment": "../ok.frag"})",
       {file, "/fields/fragment", "leaves the content folder"}},
      {"absolute",
       R"({"name": "S", "vertex": "/etc/hostname", "fragment": "shaders/ok.frag"})",
       {file, "/fields/vertex", "is absolute"}},
      {"not a string",
       R"({"name": "S", "vertex": 3, "fragment": "shaders/ok.frag"})",
       {file, "/fields/vertex", "expects a string"}},
      {"not GLSL",
       R"({"name": "S", "vertex": "shaders/ok.vert", "fragment": "textures/plain.json"})",
       {file, "/fields/fragment", "'textures/plain.json' is not a GLSL source"}},
      {"own version line",
       R"({"name": "S", "vertex": "shaders/ok.vert", "fragment": "shaders/versioned.frag"})",
       {file, "/fields/fragment", "has a #version line; the back end writes its own first"}},
      {"blank",
       R"({"name": "S", "vertex": "shaders/ok.vert", "fragment": "shaders/blank.frag"})",
       {file, "/fields/fragment", "'shaders/blank.frag': holds no program"}},
      {"too large",
       R"({"name": "S", "vertex": "shaders/ok.vert", "fragment": "shaders/huge.frag"})",
       {file, "/fields/fragment", "262145 bytes; a shader source holds at most 262144"}},
      {"half a program",
       R"({"name": "S", "vertex": "shaders/ok.vert"})",
       {file, "/fields", "has a \"vertex\" source and no \"fragment\" source"}},
      {"half a pass",
       R"({"name": "S", "passes": ["A", {"name": "B", "fragment": "shaders/ok.frag"}]})",
       {file, "/fields/passes/1", "has a \"fragment\" source and no \"vertex\" source"}},
      {"a pass left with the shader's half",
       R"({"name": "S", "vertex": "shaders/ok.vert",
           "passes": [{"name": "A", "fragment": "shaders/ok.frag"}, "B"]})",
       {file, "/fields", "has a \"vertex\" source and no \"fragment\" source"}},
      {"pass without a name",
       R"({"name": "S", "passes": [{"fragment": "shaders/ok.frag"}]})",
       {file, "/fields/passes/0/name", "is missing"}},
      {"unknown pass member",
       R"({"name": "S", "passes": [{"name": "A", "vert": "x"}]})",
       {file, "/fields/passes/0/vert", ""}},
      {"pass neither name nor object",
       R"({"name": "S", "passes": [7]})",
       {file, "/fields/passes/0", "expects a string"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    expectFault(file, std::string(R"({"type": "Shader", "fields": )") + c.fields + "}", c.fault);
  }

  // A shader's half pair is fine when every pass completes it.
  write("shaders/halves.json", R"({"type": "Shader", "fields": {"name": "S",
    "vertex": "shaders/ok.vert", "passes": [{"name": "A", "fragment": "shaders/ok.frag"}]}})");
  Shader* halves = loadClean<Shader>("shaders/halves.json");
  ASSERT_NE(halves, nullptr);
  // The pass supplies the fragment half and the shader the vertex half, so neither is a complete
  // pair alone. The check for halves must therefore look at the merged result of a pass.
  EXPECT_EQ(halves->program(0).fragmentFile, "shaders/ok.frag");
}

// Calls the source loader directly on paths that cannot be read as ordinary files. It must fail
// promptly, since a loader that waited on one would hang whatever is loading the content.
TEST_F(AssetsTest, ShaderSourceThatCannotBeReadIsRefusedAtOnce) {
  for (const OddPath& o : makeOddPaths(root / "shaders", "odd", ".frag")) {
    SCOPED_TRACE(o.what);
    // Starts as a success, so the check below fails if the loader's answer never arrives.
    Status s = Status::ok();
    std::unique_ptr<Object> text;
    expectReturnsAtOnce(o, [&] { s = loadShaderSourceFile(o.path, text); });
    EXPECT_FALSE(s);
    // A refused source must leave the output pointer empty, not holding part of a text.
    EXPECT_EQ(text, nullptr);
  }
}

TEST_F(AssetsTest, ShaderKeywordFaults) {
  const std::string file = "shaders/bad.json";
  std::string tooMany = "[";
  // Runs up to and including the limit, which makes 33 names, _K0 to _K32, where 32 are allowed.
  // They are distinct and well formed, so the count is the one thing wrong with the list.
  for (std::size_t i = 0; i <= kMaxShaderKeywords; ++i) {
    tooMany += (i > 0 ? ", \"_K" : "\"_K") + std::to_string(i) + "\"";
  }
  tooMany += "]";
  struct Case {
    std::string keywords;
    const char* path;
    const char* message;
  };
  // A lone string and a list that is too long share one message at the list itself; the other
  // faults name the entry by index. GLSL reserves names that begin with "gl_" and names with two
  // underscores in a row, and the loader refuses "GL_ARB" and "_A__B" on those grounds. A repeat
  // is reported at its second place: index 2 for "_A", "_B", "_A".
  const std::vector<Case> cases = {
      {R"("_EMISSION")", "/fields/keywords", "must be a list of at most 32 keyword names"},
      {tooMany, "/fields/keywords", "must be a list of at most 32 keyword names"},
      {R"([3])", "/fields/keywords/0", "expects a string"},
      {R"([""])", "/fields/keywords/0", "must not be empty"},
      {R"(["_A", "_B-C"])", "/fields/keywords/1", "'_B-C' cannot be a keyword"},
      {R"(["2D"])", "/fields/keywords/0", "cannot be a keyword"},
      {R"(["_A B"])", "/fields/keywords/0", "cannot be a keyword"},
      {R"(["GL_ARB"])", "/fields/keywords/0", "a name GLSL keeps for itself"},
      {R"(["_A__B"])", "/fields/keywords/0", "a name GLSL keeps for itself"},
      {R"(["_A", "_B", "_A"])", "/fields/keywords/2", "names the keyword '_A' twice"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keywords);
    expectFault(file,
                R"({"type": "Shader", "fields": {"name": "S", "keywords": )" + c.keywords + "}}",
                {file, c.path, c.message});
  }
}

TEST_F(AssetsTest, ShaderFaultsNameTheirPlace) {
  const std::string file = "shaders/bad.json";
  struct Case {
    const char* what;
    const char* fields;
    ExpectedFault fault;
  };
  // The repeated pass is reported at index 1, the later of the two, because the first use of a
  // name is valid. For "colour" the path alone is given and the wording is left empty.
  const Case cases[] = {
      {"no name", R"({"passes": ["A"]})", {file, "/fields/name", "is missing"}},
      {"empty name", R"({"name": ""})", {file, "/fields/name", "must not be empty"}},
      {"no passes", R"({"name": "S", "passes": []})", {file, "/fields/passes", "1..16"}},
      {"twice", R"({"name": "S", "passes": ["A", "A"]})", {file, "/fields/passes/1", "twice"}},
      {"empty pass", R"({"name": "S", "passes": [""]})", {file, "/fields/passes/0", "empty"}},
      {"unknown member", R"({"name": "S", "colour": 1})", {file, "/fields/colour", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    expectFault(file, std::string(R"({"type": "Shader", "fields": )") + c.fields + "}", c.fault);
  }
}

}  // namespace
}  // namespace platform::test
