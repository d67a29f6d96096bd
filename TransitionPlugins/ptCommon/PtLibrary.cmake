# The CMake helper that builds a pt effect library with ptCommon.
include_guard(GLOBAL)

# velmora_pt_library(NAME SOURCES ... [LINKS ...] [OUTPUT_DIRECTORY dir]): a pt effect library, a MODULE
# without the "lib" prefix, built with ptCommon into the build tree's plug-in folder
# (lib/velmora/TransitionPlugins, as installed) unless another folder is given. Only Create and GetName
# stay visible (velmora_plugin_module).
function(velmora_pt_library name)
  cmake_parse_arguments(A "" "OUTPUT_DIRECTORY" "SOURCES;LINKS" ${ARGN})
  add_library(${name} MODULE ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ptCommon ${A_LINKS})
  set(folder "")
  if(A_OUTPUT_DIRECTORY)
    set(folder OUTPUT_DIRECTORY ${A_OUTPUT_DIRECTORY})
  endif()
  velmora_plugin_module(${name} EXPORTS Create GetName ${folder})
endfunction()
