# Plays a DVD clip's disc in the preview window headless and checks its picture (480 x 360, not the
# window's background alone), then (when Xvfb is there) shows it through scripts/ui-screenshot.sh and
# checks that a last frame of the screen's size was kept.
# cmake -DTOUR=<disc_preview_tour> -DMOVIE=<DVD clip> -DSCRIPT=<ui-screenshot.sh> -DWORK=<folder> -P disc_preview_tour_check.cmake
include(${CMAKE_CURRENT_LIST_DIR}/TourSettings.cmake)
tour_folders(${WORK})
file(APPEND ${WORK}/lsan.supp "leak:libdbus-1.so\n")
set(ENV{VELMORA_AUTHORING_BACKEND} real)

execute_process(COMMAND ${TOUR} ${MOVIE} --snapshot ${WORK}/preview.png TIMEOUT 300
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 0 OR NOT EXISTS ${WORK}/preview.png)
  message(FATAL_ERROR "disc_preview_tour --snapshot failed: ${result}\n${output}\n${errors}")
endif()
file(READ ${WORK}/preview.png header OFFSET 16 LIMIT 8 HEX)
if(NOT header STREQUAL "000001e000000168")
  message(FATAL_ERROR "the preview's picture is not 480 x 360 (${header})")
endif()

find_program(XVFB Xvfb)
if(NOT XVFB)
  message(STATUS "no Xvfb: the screenshot script is not run")
  return()
endif()
unset(ENV{VELMORA_UI_BACKEND})
unset(ENV{VELMORA_SCREEN})
execute_process(COMMAND bash ${SCRIPT} -o ${WORK}/shown -t 20 ${TOUR} ${MOVIE} RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT EXISTS ${WORK}/shown/final.png)
  message(FATAL_ERROR "ui-screenshot.sh did not keep a last frame: ${result}")
endif()
file(READ ${WORK}/shown/final.png header OFFSET 16 LIMIT 8 HEX)
if(NOT header STREQUAL "0000050000000320")
  message(FATAL_ERROR "the last frame is not the screen's 1280 x 800 (${header})")
endif()
