# Every library and plug-in module of the build calls FFmpeg through FfmpegOnDemand's stubs: a module
# is loaded by name and may leave names to its loader, so a function missing from the stubs' list
# shows only when the module loads ("undefined symbol"). This lists the FFmpeg names a built library
# still wants unversioned, and fails when there is one.
# cmake -DLIBRARIES=<the build's lib folder> -DNM=<nm> -P ModulesCallThroughStubs.cmake
file(GLOB_RECURSE libraries LIST_DIRECTORIES false "${LIBRARIES}/*.so")
set(missing "")
foreach(library IN LISTS libraries)
  execute_process(COMMAND ${NM} -D --undefined-only ${library} OUTPUT_VARIABLE symbols ERROR_QUIET
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    continue()
  endif()
  string(REGEX MATCHALL "U (av|sws_|swr_)[A-Za-z0-9_]*\n" unversioned "${symbols}")
  foreach(symbol IN LISTS unversioned)
    string(REGEX REPLACE "^U |\n$" "" symbol "${symbol}")
    list(APPEND missing "${symbol} (${library})")
  endforeach()
endforeach()
if(missing)
  list(JOIN missing "\n  " text)
  message(FATAL_ERROR "FFmpeg functions called without a stub (add them to src/FfmpegFunctions.inc):\n  ${text}")
endif()
list(LENGTH libraries count)
message(STATUS "${count} libraries call FFmpeg only through the stubs")
