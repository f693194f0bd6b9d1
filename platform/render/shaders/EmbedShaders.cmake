# Writes OUT, a C++ source holding the text of each of FILES (names of files in IN_DIR,
# separated by ',') as a raw string, so the built-in shaders need no file at run time.
#   cmake -DIN_DIR=... -DFILES=a.vert,a.frag -DOUT=... -P EmbedShaders.cmake
string(REPLACE "," ";" names "${FILES}")
set(body "")
foreach(name IN LISTS names)
  file(READ "${IN_DIR}/${name}" text)
  string(FIND "${text}" ")glsl\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${name} holds the raw string's closing delimiter")
  endif()
  string(APPEND body "    {\"${name}\", R\"glsl(${text})glsl\"},\n")
endforeach()
file(WRITE "${OUT}"
  "// Written by platform/render/shaders/EmbedShaders.cmake from the files beside it.\n"
  "#include \"platform/render/detail/BuiltinShaderSources.h\"\n\n"
  "namespace platform::detail {\n\n"
  "namespace {\n"
  "struct Entry {\n"
  "  std::string_view file;\n"
  "  std::string_view text;\n"
  "};\n"
  "constexpr Entry kEntries[] = {\n${body}};\n"
  "}  // namespace\n\n"
  "std::string_view builtinShaderSource(std::string_view file) {\n"
  "  for (const Entry& e : kEntries) {\n"
  "    if (e.file == file) return e.text;\n"
  "  }\n"
  "  return {};\n"
  "}\n\n"
  "}  // namespace platform::detail\n")
