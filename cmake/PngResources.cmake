# velmora_png_resources(TARGET FILES file...): embeds PNG files into a library as its "PNG" resources.
include_guard(GLOBAL)

# Each file (usually made in the build tree by another rule) becomes a resource named by its file name
# in upper case ("text_frame.png" -> "TEXT_FRAME.PNG"). A table of them is generated at build time into
# a source of TARGET, which registers it with TResource (TBaseU) when the library loads and withdraws it
# when it unloads; the library's module is its load address, as the plug-ins' resource module is.
# TARGET links TBaseU.
set(VELMORA_PNG_RESOURCE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/PngResourceTable.cmake)

function(velmora_png_resources target)
  cmake_parse_arguments(A "" "" "FILES" ${ARGN})
  if(NOT A_FILES)
    message(FATAL_ERROR "velmora_png_resources(${target}): no FILES")
  endif()
  set(names "")
  set(files "")
  foreach(file IN LISTS A_FILES)
    get_filename_component(absolute "${file}" ABSOLUTE BASE_DIR ${CMAKE_CURRENT_BINARY_DIR})
    get_filename_component(name "${absolute}" NAME)
    string(TOUPPER "${name}" name)
    if(NOT name MATCHES "^[A-Z0-9_.+-]+$")
      message(FATAL_ERROR "velmora_png_resources(${target}): ${name} is not a resource name (letters, digits, _ . + -)")
    endif()
    if(name IN_LIST names)
      message(FATAL_ERROR "velmora_png_resources(${target}): two files are named ${name}")
    endif()
    list(APPEND names ${name})
    list(APPEND files ${absolute})
  endforeach()
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${target}_png_resources.cpp)
  string(REPLACE ";" "|" file_arg "${files}")
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} "-DOUTPUT=${output}" "-DFILES=${file_arg}" -P ${VELMORA_PNG_RESOURCE_SCRIPT}
    DEPENDS ${files} ${VELMORA_PNG_RESOURCE_SCRIPT}
    COMMENT "Embedding the PNG resources of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
endfunction()
