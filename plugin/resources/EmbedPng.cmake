# Writes a C++ source that carries PNG files as byte arrays and defines
# PluginImages::FindPng over them. Run as a script:
#   cmake -DOUTPUT=<file.cpp> -DRESOURCES=<id>=<png>|<id>=<png>... -P EmbedPng.cmake
if(NOT OUTPUT OR NOT RESOURCES)
  message(FATAL_ERROR "EmbedPng.cmake needs OUTPUT and RESOURCES")
endif()
string(REPLACE "|" ";" RESOURCES "${RESOURCES}")

set(arrays "")
set(cases "")
foreach(entry IN LISTS RESOURCES)
  string(REGEX MATCH "^([0-9]+)=(.+)$" matched "${entry}")
  if(NOT matched)
    message(FATAL_ERROR "EmbedPng.cmake: malformed entry '${entry}' (expected <id>=<file>)")
  endif()
  set(id ${CMAKE_MATCH_1})
  set(file ${CMAKE_MATCH_2})
  file(READ "${file}" hex HEX)
  string(LENGTH "${hex}" digits)
  # A PNG file starts with its eight-byte signature; anything else would
  # only fail later, in the editor, with a blank control.
  if(digits LESS 16 OR NOT hex MATCHES "^89504e470d0a1a0a")
    message(FATAL_ERROR "EmbedPng.cmake: ${file} is not a PNG file")
  endif()
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  # Twenty bytes a line (CMake's expressions have no counted repeats).
  string(REPEAT "0x..," 20 line)
  string(REGEX REPLACE "(${line})" "\\1\n    " bytes "${bytes}")
  get_filename_component(name "${file}" NAME)
  string(APPEND arrays "// ${name}\nconst unsigned char kPng${id}[] = {\n    ${bytes}\n};\n\n")
  string(APPEND cases "    case ${id}:\n      return {kPng${id}, sizeof kPng${id}};\n")
endforeach()

file(WRITE "${OUTPUT}.part" "// Made at build time from plugin/resources/img by EmbedPng.cmake.
#include \"plugin/resources/PluginImages.h\"

namespace {

${arrays}}  // namespace

ResourceBytes PluginImages::FindPng(int id) const {
  switch (id) {
${cases}    default:
      return {};
  }
}
")
file(RENAME "${OUTPUT}.part" "${OUTPUT}")
