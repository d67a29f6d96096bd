# examples/video_out as a person runs it: over a registry without the video-setting library's key,
# then with the machine key naming the test's stand-in, which answers from a script.
# -DEXAMPLE=video_out -DTVQ_DIR=folder of libTvqVideoSetting.so -DWORK=scratch folder
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/bare ${WORK}/installed)

function(check_example registry expected)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env VELMORA_REGISTRY_DIR=${registry} VELMORA_UI_BACKEND=headless
                          VELMORA_TVQ_SCRIPT=${WORK}/tvq.txt ${EXAMPLE}
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT result EQUAL 0 OR NOT output STREQUAL expected)
    message(FATAL_ERROR "video_out (${result}) printed:\n${output}${errors}\nexpected:\n${expected}")
  endif()
endfunction()

check_example(${WORK}/bare "capability 0\nconnected - -\nmonitor 0 \\\\.\\DISPLAY1 aspect - type -\n")

file(WRITE ${WORK}/installed/machine.reg "REGEDIT4\n\n[SOFTWARE\\Kovo Corporation\\series Q Utilities\\Install]\n"
  "\"path-dll\"=\"${TVQ_DIR}\"\n\"file-VideoSetting\"=\"libTvqVideoSetting.so\"\n\n")
file(WRITE ${WORK}/tvq.txt "TVQ_IsWorking 0 1\nTVQ_VBIOpenEx 0 5\nTVQ_GetConnectedTVType 0 0 1\n"
  "TVQ_GetAspectEx 0 1\nTVQ_GetRunningTVType 0 16\n")
check_example(${WORK}/installed "capability 7\nconnected 0 1\nmonitor 0 \\\\.\\DISPLAY1 aspect 2 type 16\n")
file(READ ${WORK}/tvq.txt.log calls)
set(expected_calls "TVQ_IsWorking\nTVQ_VBIOpenEx\nTVQ_GetConnectedTVType\nTVQ_GetAspectEx 5\nTVQ_GetRunningTVType 0\nTVQ_VBICloseEx 5\n")
if(NOT calls STREQUAL expected_calls)
  message(FATAL_ERROR "the library heard:\n${calls}\nexpected:\n${expected_calls}")
endif()
