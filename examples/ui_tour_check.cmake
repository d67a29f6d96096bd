# Runs the UI tour headless for its window snapshots, then (when Xvfb is there) through
# scripts/ui-screenshot.sh, and checks that the last frame is a PNG of the screen's size.
include(${CMAKE_CURRENT_LIST_DIR}/TourSettings.cmake)
tour_folders(${WORK}) # the process link's slot and socket too go to the run's own runtime folder
# D-Bus, which SDL2 reaches under X, keeps a few blocks to the end as well.
file(APPEND ${WORK}/lsan.supp "leak:libdbus-1.so\n")

# The width and height of a PNG, from its header.
function(png_size path out_width out_height)
  file(READ ${path} header OFFSET 16 LIMIT 8 HEX)
  string(SUBSTRING ${header} 0 8 width_hex)
  string(SUBSTRING ${header} 8 8 height_hex)
  math(EXPR width "0x${width_hex}")
  math(EXPR height "0x${height_hex}")
  set(${out_width} ${width} PARENT_SCOPE)
  set(${out_height} ${height} PARENT_SCOPE)
endfunction()

set(ENV{VELMORA_UI_BACKEND} headless)
execute_process(COMMAND ${TOUR} --snapshots ${WORK} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "ui_tour --snapshots failed: ${result}")
endif()
foreach(name main layered region screen)
  if(NOT EXISTS ${WORK}/ui_tour_${name}.png)
    message(FATAL_ERROR "no snapshot of the ${name} window")
  endif()
endforeach()
png_size(${WORK}/ui_tour_screen.png width height)
if(NOT width EQUAL 1280 OR NOT height EQUAL 800)
  message(FATAL_ERROR "the screen snapshot is ${width} x ${height}")
endif()

ui_screenshot_check(${TOUR} ${SCRIPT} ${WORK})
