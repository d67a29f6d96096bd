# Draws the controls tour's page one headless and compares it byte for byte with the picture pkr_tests
# keeps, draws pages two and three headless, then (when Xvfb is there) runs the tour through
# scripts/ui-screenshot.sh and checks that a last frame of the screen's size was kept.
include(${CMAKE_CURRENT_LIST_DIR}/TourSettings.cmake)
tour_folders(${WORK})
file(APPEND ${WORK}/lsan.supp "leak:libdbus-1.so\n")

execute_process(COMMAND ${TOUR} --snapshot ${WORK}/page1.png RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "pkr_controls_tour --snapshot failed: ${result}")
endif()
file(SHA256 ${WORK}/page1.png taken)
file(SHA256 ${REFERENCE} kept)
if(NOT taken STREQUAL kept)
  message(FATAL_ERROR "page one (${WORK}/page1.png) differs from ${REFERENCE}")
endif()

# Pages two (the scroll bars and the combo box), three (the header strip, the column header and the
# preview), four (the list view's modes), five (the trees), six (the dialog frame), seven (the check boxes), eight (the source trees), nine (the buttons, tabs and split pane) and ten (the shell-folder tree) headless: pictures of the pages' sizes. Their text takes the machine's fonts here,
# so pkr_tests compares the pages with their committed pictures instead.
foreach(page IN ITEMS "2;--snapshot-scroll;000001b8000000fa" "3;--snapshot-menus;000001b8000000fa"
                     "4;--snapshot-list;00000230000001a4" "5;--snapshot-tree;00000230000000dc"
                     "6;--snapshot-dialog;00000152000000ce" "7;--snapshot-checks;000001b800000078"
                     "8;--snapshot-sources;00000258000000c8" "9;--snapshot-buttons;000001b8000000a0"
                     "10;--snapshot-folders;00000104000000dc")
  list(GET page 0 number)
  list(GET page 1 option)
  list(GET page 2 size)
  execute_process(COMMAND ${TOUR} ${option} ${WORK}/page${number}.png RESULT_VARIABLE result)
  if(NOT result EQUAL 0 OR NOT EXISTS ${WORK}/page${number}.png)
    message(FATAL_ERROR "pkr_controls_tour ${option} failed: ${result}")
  endif()
  file(READ ${WORK}/page${number}.png header OFFSET 16 LIMIT 8 HEX)
  if(NOT header STREQUAL size)
    message(FATAL_ERROR "page ${number} is not of its size ${size} (${header})")
  endif()
endforeach()

ui_screenshot_check(${TOUR} ${SCRIPT} ${WORK})
