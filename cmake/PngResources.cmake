# velmora_png_resources(TARGET [TYPE type] FILES file... [IDS id...])
# velmora_png_resources(TARGET STRINGS file)
# Embeds files into a library as its resources: PNG files as its "PNG" resources, by default. The files
# are included by the assembler (.incbin), so their size costs no compile time.
include_guard(GLOBAL)

# Each file (usually made in the build tree by another rule) becomes a resource of TYPE ("PNG" when
# none is given; a type is a name of letters, digits and '_', kept in upper case: "XSI"). Without IDS
# it is named by its file name in upper case ("text_frame.png" -> "TEXT_FRAME.PNG"); with IDS the
# files are the resources of those integer ids (1 to 65535), one id a file in order. STRINGS names a
# string table in the text form of a resource folder's strings.txt (platform/Resources/README.md),
# whose strings LoadStringW (TBaseU's TString::LoadStringW) then finds in the library. Calls for one
# TARGET add to its one table, which is generated at build time into a source of TARGET at the end of
# the directory's CMakeLists.txt; the source registers it with TResource (TBaseU) when the library
# loads and withdraws it when it unloads; the library's module is its load address, as the plug-ins'
# resource module is. TARGET links TBaseU.
function(velmora_png_resources target)
  cmake_parse_arguments(A "" "TYPE;STRINGS" "FILES;IDS" ${ARGN})
  set(what "velmora_png_resources(${target})")
  if(A_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "${what}: unknown arguments ${A_UNPARSED_ARGUMENTS}")
  endif()
  if(A_STRINGS)
    if(A_FILES OR A_TYPE OR A_IDS)
      message(FATAL_ERROR "${what}: STRINGS goes without TYPE, FILES and IDS")
    endif()
    set(A_TYPE STRINGTABLE)
    set(A_FILES ${A_STRINGS})
  elseif(NOT A_FILES)
    message(FATAL_ERROR "${what}: no FILES")
  elseif(NOT A_TYPE)
    set(A_TYPE PNG)
  else()
    string(TOUPPER "${A_TYPE}" A_TYPE)
    if(NOT A_TYPE MATCHES "^[A-Z_][A-Z0-9_]*$" OR A_TYPE STREQUAL "STRINGTABLE")
      message(FATAL_ERROR "${what}: ${A_TYPE} is not a resource type (letters, digits, _; not STRINGTABLE)")
    endif()
  endif()
  if(A_IDS)
    list(LENGTH A_IDS id_count)
    list(LENGTH A_FILES file_count)
    if(NOT id_count EQUAL file_count)
      message(FATAL_ERROR "${what}: ${file_count} FILES but ${id_count} IDS")
    endif()
  endif()
  get_property(keys TARGET ${target} PROPERTY VELMORA_RESOURCE_KEYS)
  get_property(entries TARGET ${target} PROPERTY VELMORA_RESOURCE_ENTRIES)
  set(index 0)
  foreach(file IN LISTS A_FILES)
    get_filename_component(absolute "${file}" ABSOLUTE BASE_DIR ${CMAKE_CURRENT_BINARY_DIR})
    if(A_IDS)
      list(GET A_IDS ${index} id)
      if(NOT id MATCHES "^[1-9][0-9]*$" OR id GREATER 65535)
        message(FATAL_ERROR "${what}: ${id} is not a resource id (1 to 65535)")
      endif()
      set(name "#${id}")
    else()
      get_filename_component(name "${absolute}" NAME)
      string(TOUPPER "${name}" name)
      if(NOT name MATCHES "^[A-Z0-9_.+-]+$" OR name MATCHES "^[0-9]+$")
        message(FATAL_ERROR "${what}: ${name} is not a resource name (letters, digits, _ . + -; not a number)")
      endif()
    endif()
    if("${A_TYPE}/${name}" IN_LIST keys)
      message(FATAL_ERROR "${what}: two ${A_TYPE} resources are named ${name}")
    endif()
    list(APPEND keys "${A_TYPE}/${name}")
    list(APPEND entries "${A_TYPE}|${name}|${absolute}")
    math(EXPR index "${index} + 1")
  endforeach()
  set_property(TARGET ${target} PROPERTY VELMORA_RESOURCE_KEYS "${keys}")
  set_property(TARGET ${target} PROPERTY VELMORA_RESOURCE_ENTRIES "${entries}")
  get_property(scheduled TARGET ${target} PROPERTY VELMORA_RESOURCE_TABLE_SCHEDULED)
  if(NOT scheduled)
    set_property(TARGET ${target} PROPERTY VELMORA_RESOURCE_TABLE_SCHEDULED ON)
    cmake_language(EVAL CODE "cmake_language(DEFER CALL _velmora_resource_table [[${target}]])")
  endif()
endfunction()

# The table source of `target` from the entries its calls gave: a manifest of "TYPE|NAME|FILE" lines,
# rewritten only when it changes, read by the generating script at build time.
function(_velmora_resource_table target)
  get_property(entries TARGET ${target} PROPERTY VELMORA_RESOURCE_ENTRIES)
  set(script ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/PngResourceTable.cmake)
  set(manifest ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.txt)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.cpp)
  string(MAKE_C_IDENTIFIER "velmora_${target}" prefix)
  set(files "")
  set(text "")
  foreach(entry IN LISTS entries)
    string(APPEND text "${entry}\n")
    string(REGEX REPLACE "^[^|]*\\|[^|]*\\|" "" file "${entry}")
    list(APPEND files "${file}")
  endforeach()
  file(WRITE ${manifest}.new "${text}")
  configure_file(${manifest}.new ${manifest} COPYONLY)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} "-DOUTPUT=${output}" "-DMANIFEST=${manifest}" "-DPREFIX=${prefix}" -P ${script}
    DEPENDS ${manifest} ${files} ${script}
    COMMENT "Embedding the resources of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
endfunction()
