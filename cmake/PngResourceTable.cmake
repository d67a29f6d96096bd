# Run as cmake -DOUTPUT=file.cpp -DMANIFEST=entries.txt -P PngResourceTable.cmake: writes the resource
# table source of velmora_png_resources from its manifest, one "TYPE|NAME|FILE" line a resource.
file(STRINGS "${MANIFEST}" lines)
set(arrays "")
set(entries "")
set(index 0)
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^([^|]+)\\|([^|]+)\\|(.+)$")
    message(FATAL_ERROR "${MANIFEST}: ${line} is not TYPE|NAME|FILE")
  endif()
  set(type "${CMAKE_MATCH_1}")
  set(name "${CMAKE_MATCH_2}")
  set(file "${CMAKE_MATCH_3}")
  file(READ "${file}" hex HEX)
  string(LENGTH "${hex}" digits)
  if(digits EQUAL 0)
    message(FATAL_ERROR "${file} is empty")
  endif()
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND arrays "// ${type} ${name}\nconst uint8_t kBytes${index}[${size}] = {\n    ${bytes}\n};\n")
  string(APPEND entries "    {\"${type}\", \"${name}\", kBytes${index}, ${size}},\n")
  math(EXPR index "${index} + 1")
endforeach()

set(text "// Generated from the library's resource files by velmora_png_resources: do not edit.
#include \"TBaseU/TResource.h\"

#include <dlfcn.h>

#include <cstdint>

namespace {

${arrays}
const TResourceEntry kEntries[] = {
${entries}};

void Anchor() {}

// The library's load address: its resource module.
const void* ThisModule() {
    Dl_info info{};
    return dladdr(reinterpret_cast<void*>(&Anchor), &info) != 0 ? info.dli_fbase : nullptr;
}

struct Registration {
    const void* module = ThisModule();
    Registration() { TResource::RegisterModule(module, kEntries, sizeof(kEntries) / sizeof(kEntries[0])); }
    ~Registration() { TResource::UnregisterModule(module); }
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;
};

const Registration g_registration;

} // namespace
")
file(WRITE "${OUTPUT}" "${text}")
