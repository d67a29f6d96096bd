# Runs the slide-show tour over a still of the media fixtures and the capture monitor's idle picture with a plug-in folder of the
# scene-change plug-in and the pt probe library: headless, the list's own choice ("selected 0 Cut")
# and then "Probe wipe" by name, both pictures written; an unknown name refused; then (when Xvfb is
# there) shown through scripts/ui-screenshot.sh, which keeps a last frame of the screen's size.
# cmake -DTOUR=<slide_show_tour> -DPLUGIN=<scWipeHost.so> -DPROBE=<ptProbe.so> -DFIXTURES=<media fixtures> -DSTILL=<second still>
#       -DSCRIPT=<ui-screenshot.sh> -DWORK=<folder> -P slide_show_tour_check.cmake
include(${CMAKE_CURRENT_LIST_DIR}/TourSettings.cmake)
tour_folders(${WORK})
file(APPEND ${WORK}/lsan.supp "leak:libdbus-1.so\n")
get_filename_component(plugins ${PLUGIN} DIRECTORY)
get_filename_component(probes ${PROBE} DIRECTORY)
file(MAKE_DIRECTORY ${WORK}/plugins ${WORK}/stills)
file(COPY ${PLUGIN} ${plugins}/ptBlank.txt ${PROBE} ${probes}/ptProbe.txt DESTINATION ${WORK}/plugins
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
file(COPY ${FIXTURES}/still.png ${STILL} DESTINATION ${WORK}/stills)
file(WRITE ${WORK}/registry/machine.reg "REGEDIT4\n\n[Software\\Kovo Corporation\\Reelcraft 2\\2.4\\Transition]\n"
  "\"PluginFolderPath\"=\"${WORK}/plugins\"\n\n")

function(run_tour expected)
  execute_process(COMMAND ${TOUR} ${WORK}/stills ${ARGN} TIMEOUT 120
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT result EQUAL 0 OR NOT output MATCHES "${expected}")
    message(FATAL_ERROR "slide_show_tour ${ARGN}: ${result}, not \"${expected}\"\n${output}\n${errors}")
  endif()
endfunction()
run_tour("selected 0 Cut\n" --snapshot ${WORK}/dialog.png --preview ${WORK}/cut.png)
run_tour("selected 1 Probe wipe\n" --scene-change "Probe wipe" --snapshot ${WORK}/wipe.png --preview ${WORK}/wipe_preview.png)
foreach(picture dialog cut wipe wipe_preview)
  file(READ ${WORK}/${picture}.png signature LIMIT 8 HEX)
  if(NOT signature STREQUAL "89504e470d0a1a0a")
    message(FATAL_ERROR "${picture}.png is not a PNG picture")
  endif()
endforeach()
execute_process(COMMAND ${TOUR} ${WORK}/stills --scene-change Nowhere --snapshot ${WORK}/none.png TIMEOUT 120
  RESULT_VARIABLE result ERROR_VARIABLE errors)
if(result EQUAL 0 OR NOT errors MATCHES "no scene change is named")
  message(FATAL_ERROR "an unknown scene change was not refused: ${result} ${errors}")
endif()

ui_screenshot_check(${TOUR} ${SCRIPT} ${WORK} SECONDS 8 ARGS ${WORK}/stills --scene-change "Probe fade")
