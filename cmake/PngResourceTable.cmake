# Run as cmake -DOUTPUT=file.cpp -DMANIFEST=entries.txt -DPREFIX=name -P PngResourceTable.cmake: writes the
# resource table source of velmora_png_resources from its manifest, one "TYPE|NAME|FILE" line a
# resource. The bytes are not spelt out in the source: an assembler block includes each file as it is
# (.incbin) under a hidden symbol named from PREFIX, so large pictures cost the compiler nothing. Each
# file's size and SHA-256 are written beside it, so the source changes (and is compiled again, also
# past the compiler cache) exactly when a file does; the source itself is rewritten only when it
# changes.
file(STRINGS "${MANIFEST}" lines)
set(arrays "")
set(declarations "")
set(entries "")
set(index 0)
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^([^|]+)\\|([^|]+)\\|(.+)$")
    message(FATAL_ERROR "${MANIFEST}: ${line} is not TYPE|NAME|FILE")
  endif()
  set(type "${CMAKE_MATCH_1}")
  set(name "${CMAKE_MATCH_2}")
  set(file "${CMAKE_MATCH_3}")
  file(SIZE "${file}" size)
  if(size EQUAL 0)
    message(FATAL_ERROR "${file} is empty")
  endif()
  file(SHA256 "${file}" digest)
  set(symbol "${PREFIX}_resource_${index}")
  string(REPLACE "\\" "\\\\" quoted "${file}")
  string(REPLACE "\"" "\\\"" quoted "${quoted}")
  string(APPEND arrays "// ${type} ${name}: ${size} bytes, SHA-256 ${digest}\n")
  string(APPEND arrays "    \".globl ${symbol}\\n.hidden ${symbol}\\n.type ${symbol}, @object\\n${symbol}:\\n.incbin \\\"${quoted}\\\"\\n.size ${symbol}, . - ${symbol}\\n\"\n")
  string(APPEND declarations "extern \"C\" __attribute__((visibility(\"hidden\"))) const uint8_t ${symbol}[];\n")
  string(APPEND entries "    {\"${type}\", \"${name}\", ${symbol}, ${size}},\n")
  math(EXPR index "${index} + 1")
endforeach()

set(text "// Generated from the library's resource files by velmora_png_resources: do not edit.
#include \"TBaseU/TResource.h\"

#include <dlfcn.h>

#include <cstdint>

// The files' bytes, read only, each in place.
__asm__(\".section .rodata\\n.balign 16\\n\"
${arrays}    \".previous\\n\");

${declarations}
namespace {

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
set(previous "")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" previous)
endif()
if(NOT previous STREQUAL text)
  file(WRITE "${OUTPUT}" "${text}")
endif()
