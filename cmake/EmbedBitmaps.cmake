# Writes a C++ source that embeds resource bitmaps into the program's resource table.
# Run in script mode: cmake -DLIST_FILE=<file with one path per line> -DOUTPUT=<.cpp> -P ...
# Each file is named by its decimal id (157.bmp), or for icons by id and size (128-32.bmp,
# kept under id * 100 + size); the list was checked and sorted when the build was configured.
# FUNCTION names the table's function (EmbeddedBitmaps unless given).
cmake_minimum_required(VERSION 3.20)

# 24 bytes to a line (CMake's regular expressions have no repetition counts).
string(REPEAT "0x[0-9a-f][0-9a-f]," 24 lineOfBytes)
file(STRINGS "${LIST_FILE}" paths)
set(arrays "")
set(rows "")
foreach(path IN LISTS paths)
  get_filename_component(id "${path}" NAME_WE)
  if(id MATCHES "^([0-9]+)-([0-9]+)$")
    math(EXPR id "${CMAKE_MATCH_1} * 100 + ${CMAKE_MATCH_2}")
  endif()
  file(READ "${path}" hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "(${lineOfBytes})" "\\1\n    " bytes "${bytes}")
  string(LENGTH "${hex}" hexLength)
  math(EXPR size "${hexLength} / 2")
  # A trailing 0 keeps the array non-empty for an empty file; the recorded size excludes it.
  string(APPEND arrays "const unsigned char kBitmap${id}[] = {\n    ${bytes}0};\n")
  string(APPEND rows "    {${id}, kBitmap${id}, ${size}},\n")
endforeach()

if(NOT FUNCTION)
  set(FUNCTION EmbeddedBitmaps)
endif()
if(rows STREQUAL "")
  set(table "std::span<const EmbeddedResource> ${FUNCTION}() { return {}; }\n")
else()
  set(table "std::span<const EmbeddedResource> ${FUNCTION}() {\n  static const EmbeddedResource kTable[] = {\n${rows}  };\n  return kTable;\n}\n")
endif()

file(WRITE "${OUTPUT}"
"// Generated from resources by cmake/EmbedBitmaps.cmake; do not edit.
#include \"imaging/resource_table.h\"

namespace qm::detail {

namespace {
${arrays}}  // namespace

${table}
}  // namespace qm::detail
")
