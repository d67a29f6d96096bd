# Installs the fixture themes in a work folder of its own, draws the menu theme page headless (a
# picture of the main window's 1024 x 708 client area), then (when Xvfb is there) runs it through
# scripts/ui-screenshot.sh and checks that a last frame of the screen's size was kept.
include(${CMAKE_CURRENT_LIST_DIR}/TourSettings.cmake)
tour_settings(${THEMES} ${WORK})
file(APPEND ${WORK}/lsan.supp "leak:libdbus-1.so\n")

execute_process(COMMAND ${TOUR} --snapshot ${WORK}/menu_theme.png RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT EXISTS ${WORK}/menu_theme.png)
  message(FATAL_ERROR "menu_theme_tour --snapshot failed: ${result}")
endif()
file(READ ${WORK}/menu_theme.png header OFFSET 16 LIMIT 8 HEX)
if(NOT header STREQUAL "00000400000002c4")
  message(FATAL_ERROR "the tour's picture is not 1024 x 708 (${header})")
endif()

# On SDL2 the core and the page take a few seconds to start under the sanitizers: four seconds, then
# the last frame must be the screen's 1280 x 800.
find_program(XVFB Xvfb)
if(NOT XVFB)
  message(STATUS "no Xvfb: the screenshot script is not run")
  return()
endif()
unset(ENV{VELMORA_UI_BACKEND})
unset(ENV{VELMORA_SCREEN})
execute_process(COMMAND bash ${SCRIPT} -o ${WORK}/shown -t 4 ${TOUR} RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT EXISTS ${WORK}/shown/final.png)
  message(FATAL_ERROR "ui-screenshot.sh did not keep a last frame: ${result}")
endif()
file(READ ${WORK}/shown/final.png header OFFSET 16 LIMIT 8 HEX)
if(NOT header STREQUAL "0000050000000320")
  message(FATAL_ERROR "the last frame is not the screen's 1280 x 800 (${header})")
endif()
