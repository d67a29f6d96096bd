# The CMake helper that builds an effect plug-in library with the framework.
include_guard(GLOBAL)

# velmora_transition_plugin(NAME SOURCES ... [LINKS ...] [EXPORTS ...] [OUTPUT_DIRECTORY dir]): an effect
# plug-in, a MODULE library without the "lib" prefix, built with the framework into the build tree's
# plug-in folder (lib/velmora/TransitionPlugins, as installed) unless another folder is given. Only
# GetTransitionInfo, CreateInstance and the EXPORTS stay visible (velmora_plugin_module).
function(velmora_transition_plugin name)
  cmake_parse_arguments(A "" "OUTPUT_DIRECTORY" "SOURCES;LINKS;EXPORTS" ${ARGN})
  add_library(${name} MODULE ${A_SOURCES})
  target_link_libraries(${name} PRIVATE TransitionFramework ${A_LINKS})
  set(folder "")
  if(A_OUTPUT_DIRECTORY)
    set(folder OUTPUT_DIRECTORY ${A_OUTPUT_DIRECTORY})
  endif()
  velmora_plugin_module(${name} EXPORTS GetTransitionInfo CreateInstance ${A_EXPORTS} ${folder})
endfunction()
