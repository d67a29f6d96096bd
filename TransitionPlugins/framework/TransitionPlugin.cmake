# The CMake helper that builds an effect plug-in library with the framework.
include_guard(GLOBAL)

# velmora_transition_plugin(NAME SOURCES ... [LINKS ...] [EXPORTS ...] [OUTPUT_DIRECTORY dir]): an effect
# plug-in, a MODULE library without the "lib" prefix, built with the framework into the build tree's
# plug-in folder (lib/velmora/TransitionPlugins, as installed) unless another folder is given. A
# version script keeps every symbol but GetTransitionInfo, CreateInstance and the EXPORTS inside the
# library (hidden visibility alone leaves the standard library's template instances visible).
function(velmora_transition_plugin name)
  cmake_parse_arguments(A "" "OUTPUT_DIRECTORY" "SOURCES;LINKS;EXPORTS" ${ARGN})
  add_library(${name} MODULE ${A_SOURCES})
  target_link_libraries(${name} PRIVATE TransitionFramework ${A_LINKS})
  velmora_target_options(${name})
  set(exports GetTransitionInfo CreateInstance ${A_EXPORTS})
  list(JOIN exports ";\n    " export_lines)
  set(version_script ${CMAKE_CURRENT_BINARY_DIR}/${name}.exports)
  file(WRITE ${version_script} "{\n  global:\n    ${export_lines};\n  local:\n    *;\n};\n")
  target_link_options(${name} PRIVATE "LINKER:--version-script=${version_script}")
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${version_script})
  if(NOT A_OUTPUT_DIRECTORY)
    set(A_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib/velmora/TransitionPlugins)
    install(TARGETS ${name} LIBRARY DESTINATION lib/velmora/TransitionPlugins)
  endif()
  # Installed in lib/velmora/TransitionPlugins, a plug-in finds the suite's libraries one folder up.
  set_target_properties(${name} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${A_OUTPUT_DIRECTORY}
                        INSTALL_RPATH "$ORIGIN/..")
endfunction()
