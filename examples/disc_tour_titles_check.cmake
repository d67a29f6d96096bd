# Runs disc_tour on a generated 20-second NTSC DV clip with the build tree's theme pack and a theme
# picked by name, making a disc of two titles of that clip (--title), each in CHAPTERS chapters, the
# first opening on the titler "Fade-in, fade-out" (--titler), and reads it with disc_tour_check: both
# titles on the disc, the first as much longer as the titler lasts (135 frames); the titler's first
# picture black, its 60th white text centred across the picture, then the clip; from the top menu the
# folder page, whose buttons lie over each row's thumbnail and small button as the theme's folder
# layout places them; every button of every page works with a remote (libdvdnav), every page leads
# back to the top menu and every title plays. A further title that is no movie is refused as
# --movie's is, and a titler that is not installed is refused: one line naming it, exit code 1, no
# disc; so are --titler without a text (exit code 1) and without its three values (the usage, exit
# code 2).
# cmake -DTOUR=<disc_tour> -DCHECK=<disc_tour_check> -DFIXTURES=<MediaFixtures> -DFIXTURES_DIR=<folder>
#   -DTHEMES=<theme folder> -DWORK=<folder> -DTHEME=<name> -DCHAPTERS=<N> -P disc_tour_titles_check.cmake
include(${CMAKE_CURRENT_LIST_DIR}/TourSettings.cmake)
tour_pack_settings(${THEMES} ${WORK})

execute_process(COMMAND ${FIXTURES} ${FIXTURES_DIR} --dv-ntsc-seconds 20 RESULT_VARIABLE result ERROR_VARIABLE errors
  OUTPUT_QUIET)
set(movie ${FIXTURES_DIR}/dv_ntsc_20s.avi)
if(NOT result EQUAL 0 OR NOT EXISTS ${movie})
  message(FATAL_ERROR "the 20-second clip cannot be written: ${errors}")
endif()

# A further title that is not there: one line that names it, exit code 1, nothing made.
execute_process(COMMAND ${TOUR} ${movie} ${WORK}/missing --theme ${THEME} --title ${WORK}/no-such-title.avi
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 1 OR NOT errors MATCHES "^disc_tour: [^\n]*no-such-title\\.avi[^\n]*\n$"
   OR EXISTS ${WORK}/missing/DVDVolume OR EXISTS ${WORK}/missing/disc.iso)
  message(FATAL_ERROR "disc_tour --title on a missing movie: exit ${result}\n${output}\n${errors}")
endif()

# A titler that is not installed: one line that names it and the installed ones, exit code 1, no disc.
execute_process(COMMAND ${TOUR} ${movie} ${WORK}/missing --theme ${THEME} --titler "No such titler" Title ""
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 1 OR NOT errors MATCHES "^disc_tour: --titler No such titler: [^\n]*Fade-in, fade-out[^\n]*\n$"
   OR EXISTS ${WORK}/missing/DVDVolume OR EXISTS ${WORK}/missing/disc.iso)
  message(FATAL_ERROR "disc_tour --titler of a titler not installed: exit ${result}\n${output}\n${errors}")
endif()

# A titler without a text, and one short of its three values: refused before anything is made.
execute_process(COMMAND ${TOUR} ${movie} ${WORK}/missing --titler "Fade-in, fade-out" "" ""
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 1 OR NOT errors MATCHES "^disc_tour: --titler Fade-in, fade-out: [^\n]*empty\n$"
   OR EXISTS ${WORK}/missing/DVDVolume)
  message(FATAL_ERROR "disc_tour --titler without a text: exit ${result}\n${output}\n${errors}")
endif()
execute_process(COMMAND ${TOUR} ${movie} ${WORK}/missing --titler "Fade-in, fade-out" "Lake Holiday"
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 2 OR NOT errors MATCHES "--titler NAME TITLE SUBTITLE" OR EXISTS ${WORK}/missing/DVDVolume)
  message(FATAL_ERROR "disc_tour --titler without its sub-title: exit ${result}\n${output}\n${errors}")
endif()

execute_process(COMMAND ${TOUR} ${movie} ${WORK}/out --theme ${THEME} --chapters ${CHAPTERS} --title ${movie}
    --titler "Fade-in, fade-out" "Lake Holiday" ""
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 0 OR NOT output MATCHES "${WORK}/out/DVDVolume\n${WORK}/out/disc\\.iso\n$")
  message(FATAL_ERROR "disc_tour --title: exit ${result}\n${output}\n${errors}")
endif()

# The folder pages of chapter menus: the main and the sub buttons, and the arrows top, previous, next.
file(READ ${THEMES}/${THEME}/NTSC/Theme.xml layout)
group_places("${layout}" ChapterGroup mains subs arrows)

# The titler lasts 135 frames: 4.505 s in NTSC.
execute_process(COMMAND ${CHECK} ${WORK}/out ${movie} --movie-titles 2 --chapters ${CHAPTERS} --opening-titler 4.505
    --folder-places "${mains}" --folder-subs "${subs}" --arrows "${arrows}"
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
message(STATUS "${output}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "disc_tour_check: exit ${result}\n${output}\n${errors}")
endif()
tour_drop_bulk(${WORK})
