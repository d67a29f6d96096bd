# Runs disc_tour on a generated 20-second NTSC DV clip with the build tree's chronicle theme pack and
# reads what it made with disc_tour_check (libdvdread, libdvdnav, FFmpeg): the movie's title, the
# menus from first play, the top menu's buttons against the layout's rectangles and its picture
# against the plug-in's still, the disc image against the folder; then a second tour, whose menus
# come from the first's renders. A missing movie first: exit code 1, one line naming it, no DVDVolume.
# cmake -DTOUR=<disc_tour> -DCHECK=<disc_tour_check> -DFIXTURES=<MediaFixtures> -DFIXTURES_DIR=<folder>
#   -DTHEMES=<theme folder> -DWORK=<folder> -P disc_tour_check.cmake
include(${CMAKE_CURRENT_LIST_DIR}/TourSettings.cmake)
tour_folders(${WORK})
file(MAKE_DIRECTORY ${WORK}/engine-styles)
# The installed themes are the build tree's pack; the engine's own style set is empty, so every style
# the disc uses comes with the theme.
file(READ ${THEMES}/machine.reg hive)
string(REGEX REPLACE "\"ThemeFolder\"=\"[^\n]*\"\n" "\"ThemeFolder\"=\"${THEMES}\"\n" hive "${hive}")
file(WRITE ${WORK}/registry/machine.reg "${hive}"
  "[Software\\Kovo Corporation\\Reelcraft 2\\2.4\\AuthoringEngine]\n\"StylesFolder\"=\"${WORK}/engine-styles\"\n\n")

execute_process(COMMAND ${FIXTURES} ${FIXTURES_DIR} --dv-ntsc-seconds 20 RESULT_VARIABLE result ERROR_VARIABLE errors
  OUTPUT_QUIET)
set(movie ${FIXTURES_DIR}/dv_ntsc_20s.avi)
if(NOT result EQUAL 0 OR NOT EXISTS ${movie})
  message(FATAL_ERROR "the 20-second clip cannot be written: ${errors}")
endif()

# A missing movie: one line that names it, exit code 1, nothing made.
execute_process(COMMAND ${TOUR} ${WORK}/no-such-movie.avi ${WORK}/missing RESULT_VARIABLE result
  OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 1 OR NOT errors MATCHES "^disc_tour: [^\n]*no-such-movie\\.avi[^\n]*\n$"
   OR EXISTS ${WORK}/missing/DVDVolume)
  message(FATAL_ERROR "disc_tour on a missing movie: exit ${result}\n${output}\n${errors}")
endif()

execute_process(COMMAND ${TOUR} ${movie} ${WORK}/out --top-menu-still ${WORK}/top-menu.png RESULT_VARIABLE result
  OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 0 OR NOT output MATCHES "${WORK}/out/DVDVolume\n${WORK}/out/disc\\.iso\n$")
  message(FATAL_ERROR "disc_tour: exit ${result}\n${output}\n${errors}")
endif()
message(STATUS "${output}")
# Every step shows its rewritten line with its per cent, and the run ends on the time each step took.
if(NOT output MATCHES "\r[A-Za-z][^\r\n]*  [0-9]+ %  \\([0-9]+ s\\)" OR NOT output MATCHES "\nwhere the time went:\n"
   OR NOT output MATCHES "\n  whole run: [0-9.]+ s\n")
  message(FATAL_ERROR "disc_tour showed no progress line or no summary:\n${output}")
endif()
# A second tour of the same movie renders no menu again: its menus come from the kept renders, and the
# menu stream is the first tour's to the byte.
string(REGEX MATCH "\nmenu frames rendered: ([0-9]+)\n" rendered "${output}")
if(NOT rendered OR CMAKE_MATCH_1 EQUAL 0)
  message(FATAL_ERROR "disc_tour rendered no menu frames:\n${output}")
endif()
execute_process(COMMAND ${TOUR} ${movie} ${WORK}/again RESULT_VARIABLE result OUTPUT_VARIABLE output
  ERROR_VARIABLE errors)
if(NOT result EQUAL 0 OR NOT output MATCHES "\nmenu frames rendered: 0\n${WORK}/again/DVDVolume\n")
  message(FATAL_ERROR "the second disc_tour: exit ${result}\n${output}\n${errors}")
endif()
file(SHA256 ${WORK}/out/DVDVolume/VIDEO_TS/VTS_01_0.VOB first)
file(SHA256 ${WORK}/again/DVDVolume/VIDEO_TS/VTS_01_0.VOB second)
if(NOT first STREQUAL second)
  message(FATAL_ERROR "the second disc_tour's menu stream differs from the first's")
endif()

# The top menu's buttons as the layout places them (NTSC: the clip is an NTSC clip).
file(READ ${THEMES}/Chronicle/NTSC/Theme.xml layout)
string(REGEX MATCH "<MenuGroup menu_type=\"Top\"[^>]*><Menu .*" top "${layout}")
string(FIND "${top}" "button_group_type=\"sub\"" end)
string(SUBSTRING "${top}" 0 ${end} top)
string(REGEX MATCHALL "<Button id=\"[0-9]+\" up_id=\"[0-9]+\" down_id=\"[0-9]+\" left_id=\"[0-9]+\" right_id=\"[0-9]+\" x=\"[0-9]+\" y=\"[0-9]+\" width=\"[0-9]+\" height=\"[0-9]+\""
  buttons "${top}")
set(rectangles "")
foreach(button ${buttons})
  string(REGEX REPLACE ".* x=\"([0-9]+)\" y=\"([0-9]+)\" width=\"([0-9]+)\" height=\"([0-9]+)\"" "\\1,\\2,\\3,\\4;"
    rectangle "${button}")
  string(APPEND rectangles "${rectangle}")
endforeach()
if(rectangles STREQUAL "")
  message(FATAL_ERROR "no top menu buttons in the chronicle layout")
endif()

# One movie title: the top page shows its play-all and chapter entries, and the generator links every
# entry of a top page, so the disc's top menu has two buttons, on the layout's first two places: the
# first plays the movie, the second opens its chapter page. The chronicle top page's still frame is 31.
execute_process(COMMAND ${CHECK} ${WORK}/out ${movie} --still ${WORK}/top-menu.png --still-frame 31
    --buttons "${rectangles}" --links title,menu
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
message(STATUS "${output}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "disc_tour_check: exit ${result}\n${output}\n${errors}")
endif()
file(REMOVE_RECURSE ${WORK})
