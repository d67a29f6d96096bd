# Draws the shell's controls tour headless (a picture of its 560 x 420 window; its text takes the
# machine's fonts here, so ReelcraftShell_tests compares each control with its committed picture),
# then (when Xvfb is there) runs it through scripts/ui-screenshot.sh and checks that a last frame of
# the screen's size was kept.
include(${CMAKE_CURRENT_LIST_DIR}/TourSettings.cmake)
tour_folders(${WORK})
file(APPEND ${WORK}/lsan.supp "leak:libdbus-1.so\n")

execute_process(COMMAND ${TOUR} --snapshot ${WORK}/controls.png RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT EXISTS ${WORK}/controls.png)
  message(FATAL_ERROR "shell_controls_tour --snapshot failed: ${result}")
endif()
file(READ ${WORK}/controls.png header OFFSET 16 LIMIT 8 HEX)
if(NOT header STREQUAL "00000230000001a4")
  message(FATAL_ERROR "the tour's picture is not 560 x 420 (${header})")
endif()

ui_screenshot_check(${TOUR} ${SCRIPT} ${WORK})
