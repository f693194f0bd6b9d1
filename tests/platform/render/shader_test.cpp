/*
 * Checks how a shader and a material turn a set of enabled keywords into a variant key, and which
 * program texts the built-in shaders carry. A shader keeps a sorted list of the keywords it knows;
 * variantFor() reduces what is enabled to that list, and the key then yields the define lines for
 * that variant. A material forwards its own keywords to its shader and falls back to the empty key
 * when the shader is gone.
 */
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Material.h"
#include "platform/render/Shader.h"
#include "tests/platform/render/RenderFixture.h"

namespace platform::test {
namespace {

using Words = std::vector<std::string>;

class ShaderTest : public RenderTest {};

TEST_F(ShaderTest, EnabledKeywordsSelectTheVariantOfTheKeywordsTheShaderKnows) {
  ShaderDesc desc;
  desc.name = "Test/Variants";
  // Given out of order and with _SOFT twice, so that the sorted list without repeats below is the
  // shader's doing.
  desc.keywords = {"_SOFT", "_EMISSION", "_SOFT"};
  const Shader shader(desc);
  EXPECT_EQ(shader.keywords(), (Words{"_EMISSION", "_SOFT"}));
  EXPECT_TRUE(shader.knowsKeyword("_SOFT"));
  EXPECT_FALSE(shader.knowsKeyword("_soft"));

  struct Case {
    const char* what;
    Words enabled;
    Words variant;
    std::string defines;
  };
  const std::vector<Case> cases = {
      {"none", {}, {}, ""},
      {"unknown ones left out",
       {"_ALPHATEST", "_EMISSION"},
       {"_EMISSION"},
       "#define _EMISSION 1\n"},
      {"any order, each once",
       {"_SOFT", "_EMISSION", "_SOFT"},
       {"_EMISSION", "_SOFT"},
       "#define _EMISSION 1\n#define _SOFT 1\n"},
      {"only unknown ones", {"_OTHER"}, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // For example, _ALPHATEST with _EMISSION gives the key _EMISSION alone, because the shader
    // does not list _ALPHATEST, and so one define line.
    const ShaderVariantKey key = shader.variantFor(c.enabled);
    EXPECT_EQ(key.keywords, c.variant);
    EXPECT_EQ(key.defines(), c.defines);
  }
  EXPECT_EQ(shader.variantFor(Words{"_SOFT", "_EMISSION"}).text(), "_EMISSION _SOFT");
  // Keys order, so a back end can keep its programs in a map.
  EXPECT_LT(shader.variantFor(Words{}), shader.variantFor(Words{"_EMISSION"}));
}

TEST_F(ShaderTest, MaterialNamesTheVariantItsKeywordsSelect) {
  ShaderDesc desc;
  desc.name = "Test/Glow";
  desc.keywords = {"_EMISSION"};
  // Held by pointer so that the shader can be destroyed while the material still lives.
  auto shader = std::make_unique<Shader>(desc);
  Material m(*shader);
  EXPECT_EQ(m.variantKey(), ShaderVariantKey{});
  m.enableKeyword("_EMISSION");
  m.enableKeyword("_NOT_KNOWN");
  EXPECT_EQ(m.variantKey().keywords, (Words{"_EMISSION"}));
  m.disableKeyword("_EMISSION");
  EXPECT_EQ(m.variantKey(), ShaderVariantKey{});
  // Enabled again before the shader goes; otherwise the empty key below could come from having no
  // keyword on.
  m.enableKeyword("_EMISSION");
  shader.reset();
  EXPECT_EQ(m.variantKey(), ShaderVariantKey{}) << "no shader, no variant";
}

TEST_F(ShaderTest, BuiltinShadersCarryTheirPrograms) {
  struct Case {
    std::string_view shader;
    int pass;
    const char* vertexFile;
    const char* fragmentFile;
  };
  const std::vector<Case> cases = {
      {kShaderUnlit, 0, "builtin:unlit.vert", "builtin:unlit.frag"},
      {kShaderLit, 0, "builtin:lit.vert", "builtin:lit.frag"},
      {kShaderLit, 1, "builtin:lit.vert", "builtin:depth_only.frag"},
      {kShaderVertexColor, 0, "builtin:vertex_color.vert", "builtin:vertex_color.frag"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.shader) + " pass " + std::to_string(c.pass));
    const Shader* s = render().shaders().find(c.shader);
    ASSERT_NE(s, nullptr);
    const ShaderProgram& p = s->program(c.pass);
    EXPECT_EQ(p.vertexFile, c.vertexFile);
    EXPECT_EQ(p.fragmentFile, c.fragmentFile);
    // The texts were compiled in, each with a main and without a version line of its own.
    EXPECT_NE(p.vertex.find("void main()"), std::string::npos);
    EXPECT_NE(p.fragment.find("void main()"), std::string::npos);
    // GLSL wants its version line ahead of any other code, so a text that carried one could not
    // have a variant's define lines put before it.
    EXPECT_EQ(p.vertex.find("#version"), std::string::npos);
    EXPECT_EQ(p.fragment.find("#version"), std::string::npos);
  }
  const Shader& lit = litShader();
  EXPECT_EQ(lit.keywords(), (Words{"_EMISSION"}));
  EXPECT_NE(lit.program(0).fragment.find("#ifdef _EMISSION"), std::string::npos);
  // The lit shader has passes 0 and 1. One past the end and a negative index both give an empty
  // program instead of failing.
  EXPECT_TRUE(lit.program(2).empty());
  EXPECT_TRUE(lit.program(-1).empty());
}

}  // namespace
}  // namespace platform::test
