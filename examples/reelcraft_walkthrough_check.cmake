# Runs reelcraft_walkthrough headless in a settings, home and temporary folder of its own (the build
# tree's theme pack installed; no drive table, so the disc goes through the program's own "Disc image
# file" target, as on a machine without a disc drive) and checks what it left: exit 0 and "finished"; the disc image, the
# image folder, Walkthrough.rlq naming "Lake Holiday", the six pages' screenshots, the rendered menus;
# the disc read back by disc_tour_check (the movie's title of 2 chapters as long as the movie, every
# menu reached from first play and every title played by a button, the image's UDF volume holding the
# folder's bytes, and a top menu that differs from the disc tour's of the same movie with its default
# title). A missing movie stops the walk at the import's failure message: exit 1, one line naming the
# file, no disc. When Xvfb is there, Reelcraft itself is shown through scripts/ui-screenshot.sh until it
# is quit.
# cmake -DWALK=<reelcraft_walkthrough> -DPROGRAM=<Reelcraft> -DTOUR=<disc_tour> -DCHECK=<disc_tour_check>
#   -DTHEMES=<theme pack folder> -DFIXTURES=<MediaFixtures> -DFIXTURES_DIR=<folder> -DSCRIPT=<ui-screenshot.sh>
#   -DWORK=<folder> -P reelcraft_walkthrough_check.cmake
include(${CMAKE_CURRENT_LIST_DIR}/TourSettings.cmake)
tour_pack_settings(${THEMES} ${WORK})
set(ENV{XDG_CONFIG_HOME} ${WORK}/home/.config)
set(ENV{VELMORA_UI_BACKEND} headless)
unset(ENV{VELMORA_BURN_DRIVES})
set(out ${WORK}/out)
# The 60-second NTSC DV clip ./run.sh walks with.
execute_process(COMMAND ${FIXTURES} ${FIXTURES_DIR} --dv-ntsc-seconds 60 RESULT_VARIABLE result OUTPUT_QUIET
  ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the 60-second clip cannot be made: ${errors}")
endif()
# A camcorder file in the fresh home folder's Videos, where the walk types its path ("~/Videos/...").
file(MAKE_DIRECTORY ${WORK}/home/Videos)
file(CREATE_LINK ${FIXTURES_DIR}/dv_ntsc_60s.avi ${WORK}/home/Videos/dv_ntsc_60s.avi COPY_ON_ERROR)
set(MOVIE ${WORK}/home/Videos/dv_ntsc_60s.avi)

# A movie that is not there: the import's failure, one line, no disc.
execute_process(COMMAND ${WALK} ${WORK}/missing.avi ${WORK}/missing TIMEOUT 120
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
string(STRIP "${errors}" errors)
if(NOT result EQUAL 1 OR errors MATCHES "\n" OR NOT errors MATCHES "import of ${WORK}/missing.avi failed")
  message(FATAL_ERROR "a missing movie: ${result}, not exit 1 with one line naming it:\n${errors}\n${output}")
endif()
if(EXISTS ${WORK}/missing/disc.iso)
  message(FATAL_ERROR "a missing movie left a disc image")
endif()

execute_process(COMMAND ${WALK} ${MOVIE} ${out} TIMEOUT 900
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 0 OR NOT output MATCHES "\nfinished\n")
  message(FATAL_ERROR "reelcraft_walkthrough: ${result}\n${output}\n${errors}")
endif()
foreach(scene TopPage MovieCapturePage MovieEditPage MenuThemePage MenuEditPage BurnDVDPage)
  if(NOT EXISTS ${out}/screens/${scene}.png)
    message(FATAL_ERROR "no screenshot of ${scene}")
  endif()
  file(READ ${out}/screens/${scene}.png header OFFSET 16 LIMIT 8 HEX)
  if(NOT header STREQUAL "00000400000002e2")
    message(FATAL_ERROR "the screenshot of ${scene} is not the frame's 1024 x 738 (${header})")
  endif()
endforeach()
foreach(made disc.iso DVDVolume/VIDEO_TS/VIDEO_TS.IFO Walkthrough.rlq)
  if(NOT EXISTS ${out}/${made})
    message(FATAL_ERROR "the walk left no ${made}")
  endif()
endforeach()
file(STRINGS ${out}/Walkthrough.rlq titled REGEX "Lake Holiday")
if(NOT titled)
  message(FATAL_ERROR "Walkthrough.rlq does not name \"Lake Holiday\"")
endif()
file(GLOB menus ${out}/menus/*.png)
if(NOT menus)
  message(FATAL_ERROR "no menu page was rendered into ${out}/menus")
endif()

# The disc tour's disc of the same movie with the theme's default title, then the walk's disc read
# back against it.
execute_process(COMMAND ${TOUR} ${MOVIE} ${WORK}/tour TIMEOUT 600 RESULT_VARIABLE result OUTPUT_QUIET
  ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "disc_tour: ${result}\n${errors}")
endif()
execute_process(COMMAND ${CHECK} ${out} ${MOVIE} --title-chapters 2 --menu-differs-from ${WORK}/tour
  RESULT_VARIABLE result OUTPUT_VARIABLE checked ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the walk's disc does not play as made:\n${checked}${errors}")
endif()
message(STATUS "${checked}")

# The program shown on SDL2 in a private X server until the user quits (the script's SIGTERM is the
# window system's quit): its top page in the screen's last frame.
ui_screenshot_check(${PROGRAM} ${SCRIPT} ${WORK})
tour_drop_bulk(${WORK})
