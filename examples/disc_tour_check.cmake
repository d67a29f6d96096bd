# Runs disc_tour on a generated 20-second NTSC DV clip with the build tree's chronicle theme pack and
# reads what it made with disc_tour_check (libdvdread, libdvdnav, FFmpeg): the movie's title, a walk
# of the menus from first play as with a remote, the top menu's buttons against the layout's
# rectangles and its picture against the plug-in's still, the disc image against the folder; then a
# second tour, whose menus come from the first's renders. A missing movie first: exit code 1, one line
# naming it, no DVDVolume. The chapter pages are checked against the layout's thumbnail and arrow
# places; with -DCHAPTERS=N the movie is divided into N chapters (the still, the missing movie and the
# kills are left to the default run of one chapter). The default run also refuses bad option values
# and makes the disc of a 60-second clip divided at 30 s with the top menu titled "Lake Holiday",
# whose top menu must differ from the first run's. Then the run is killed at several moments of
# further runs on a short clip, which must leave the disc as it was, and a next run must take away what
# they left.
# With -DTHEME=NAME the tours pick the installed theme NAME (--theme) instead of the default, the
# layout read is that theme's, its top menu's still is checked too, and an unknown name is refused.
# With -DTITLES=2 as well (and CHAPTERS) the tours add a second title of the clip (--title): the top
# menu leads to the folder page instead of the chapter pages, and the folder page is checked as
# disc_tour_titles_check.cmake checks it (its buttons on each row's places, every button working,
# every title playing), on the one disc.
# With -DOPENING_SHAKE=NAME the discs open on that movie shake (--opening-shake), and the first run's
# opening must be as -DOPENING says (disc_tour_check --opening); an unknown shake is refused.
# cmake -DTOUR=<disc_tour> -DCHECK=<disc_tour_check> -DFIXTURES=<MediaFixtures> -DFIXTURES_DIR=<folder>
#   -DTHEMES=<theme folder> -DWORK=<folder> [-DCHAPTERS=<N>] [-DTHEME=<name> [-DTITLES=2]]
#   [-DOPENING_SHAKE=<name> -DOPENING=<seconds,colour@picture,...>] -P disc_tour_check.cmake
include(${CMAKE_CURRENT_LIST_DIR}/TourSettings.cmake)
tour_pack_settings(${THEMES} ${WORK})
set(theme_options "")
if(THEME)
  set(theme_options --theme ${THEME})
else()
  set(THEME Chronicle)
endif()

execute_process(COMMAND ${FIXTURES} ${FIXTURES_DIR} --dv-ntsc-seconds 20 RESULT_VARIABLE result ERROR_VARIABLE errors
  OUTPUT_QUIET)
set(movie ${FIXTURES_DIR}/dv_ntsc_20s.avi)
if(NOT result EQUAL 0 OR NOT EXISTS ${movie})
  message(FATAL_ERROR "the 20-second clip cannot be written: ${errors}")
endif()

set(shake_options "")
set(opening_options "")
if(OPENING_SHAKE)
  set(shake_options --opening-shake ${OPENING_SHAKE})
  set(opening_options --opening ${OPENING})
  # A shake no one installed: one line that names it, exit code 1, no disc.
  execute_process(COMMAND ${TOUR} ${movie} ${WORK}/unknown-shake --opening-shake "No Such Shake"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT result EQUAL 1 OR NOT errors MATCHES "^disc_tour: [^\n]*No Such Shake[^\n]*\n$"
     OR EXISTS ${WORK}/unknown-shake/DVDVolume OR EXISTS ${WORK}/unknown-shake/disc.iso)
    message(FATAL_ERROR "disc_tour --opening-shake \"No Such Shake\": exit ${result}\n${output}\n${errors}")
  endif()
endif()

if(CHAPTERS)
  set(tour_options --chapters ${CHAPTERS} ${theme_options} ${shake_options})
  if(TITLES)
    list(APPEND tour_options --title ${movie})
  endif()
  set(again_options ${tour_options})
  if(theme_options)
    list(APPEND tour_options --top-menu-still ${WORK}/top-menu.png)
    # A theme no one installed: one line that names it, exit code 1, no disc.
    execute_process(COMMAND ${TOUR} ${movie} ${WORK}/unknown --theme "No Such Theme" RESULT_VARIABLE result
      OUTPUT_VARIABLE output ERROR_VARIABLE errors)
    if(NOT result EQUAL 1 OR NOT errors MATCHES "^disc_tour: [^\n]*No Such Theme[^\n]*\n$"
       OR EXISTS ${WORK}/unknown/DVDVolume OR EXISTS ${WORK}/unknown/disc.iso)
      message(FATAL_ERROR "disc_tour --theme \"No Such Theme\": exit ${result}\n${output}\n${errors}")
    endif()
  endif()
else()
  # A missing movie: one line that names it, exit code 1, nothing made.
  execute_process(COMMAND ${TOUR} ${WORK}/no-such-movie.avi ${WORK}/missing RESULT_VARIABLE result
    OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT result EQUAL 1 OR NOT errors MATCHES "^disc_tour: [^\n]*no-such-movie\\.avi[^\n]*\n$"
     OR EXISTS ${WORK}/missing/DVDVolume)
    message(FATAL_ERROR "disc_tour on a missing movie: exit ${result}\n${output}\n${errors}")
  endif()
  # A bad value of an option: one line that names what is wrong, exit code 1, no disc. The time past
  # the end is past that of the 60-second clip the divided run below takes.
  execute_process(COMMAND ${FIXTURES} ${FIXTURES_DIR} --dv-ntsc-seconds 60 RESULT_VARIABLE result
    ERROR_VARIABLE errors OUTPUT_QUIET)
  set(long_movie ${FIXTURES_DIR}/dv_ntsc_60s.avi)
  if(NOT result EQUAL 0 OR NOT EXISTS ${long_movie})
    message(FATAL_ERROR "the 60-second clip cannot be written: ${errors}")
  endif()
  foreach(case "--divide-at=thirty|not a number" "--divide-at=-5|cannot be negative"
               "--divide-at=90|past the end of [^\n]*dv_ntsc_60s\\.avi" "--top-menu-title=|text is empty")
    string(REGEX MATCH "^([^=]+)=([^|]*)\\|(.*)$" parts "${case}")
    set(option ${CMAKE_MATCH_1})
    set(value "${CMAKE_MATCH_2}")
    set(expected "${CMAKE_MATCH_3}")
    execute_process(COMMAND ${TOUR} ${long_movie} ${WORK}/refused ${option} "${value}" RESULT_VARIABLE result
      OUTPUT_VARIABLE output ERROR_VARIABLE errors)
    if(NOT result EQUAL 1 OR NOT errors MATCHES "^disc_tour: [^\n]*${expected}[^\n]*\n$"
       OR EXISTS ${WORK}/refused/DVDVolume OR EXISTS ${WORK}/refused/disc.iso)
      message(FATAL_ERROR "disc_tour ${option} \"${value}\": exit ${result}\n${output}\n${errors}")
    endif()
  endforeach()
  set(tour_options --top-menu-still ${WORK}/top-menu.png)
endif()

execute_process(COMMAND ${TOUR} ${movie} ${WORK}/out ${tour_options} RESULT_VARIABLE result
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
execute_process(COMMAND ${TOUR} ${movie} ${WORK}/again ${again_options} RESULT_VARIABLE result
  OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 0 OR NOT output MATCHES "\nmenu frames rendered: 0\n${WORK}/again/DVDVolume\n")
  message(FATAL_ERROR "the second disc_tour: exit ${result}\n${output}\n${errors}")
endif()
file(SHA256 ${WORK}/out/DVDVolume/VIDEO_TS/VTS_01_0.VOB first)
file(SHA256 ${WORK}/again/DVDVolume/VIDEO_TS/VTS_01_0.VOB second)
if(NOT first STREQUAL second)
  message(FATAL_ERROR "the second disc_tour's menu stream differs from the first's")
endif()

# The top menu's buttons as the layout places them (NTSC: the clip is an NTSC clip).
file(READ ${THEMES}/${THEME}/NTSC/Theme.xml layout)
string(REGEX MATCH "<MenuGroup menu_type=\"Top\"[^>]*><Menu .*" top "${layout}")
string(FIND "${top}" "button_group_type=\"sub\"" end)
string(SUBSTRING "${top}" 0 ${end} top)
button_places("${top}" rectangles)
# The celebrate top page draws item K's caption about (297, 297 + 40K) of the picture, the simple one its
# text box about (198 + 324 (K div 2), 394 + 32 (K mod 2)), the kids one its caption K about the
# points below: its button holds that point.
set(kids_top_x 161 192 508 534)
set(kids_top_y 192 244 168 220)
if(THEME STREQUAL "Celebrate" OR THEME STREQUAL "Simple" OR THEME STREQUAL "Kids")
  set(k 0)
  foreach(rectangle ${rectangles})
    string(REPLACE "," ";" box "${rectangle}")
    list(GET box 0 x)
    list(GET box 1 y)
    list(GET box 2 w)
    list(GET box 3 h)
    if(THEME STREQUAL "Celebrate")
      set(cx 297)
      math(EXPR cy "297 + 40 * ${k}")
    elseif(THEME STREQUAL "Kids")
      list(GET kids_top_x ${k} cx)
      list(GET kids_top_y ${k} cy)
    else()
      math(EXPR cx "198 + 324 * (${k} / 2)")
      math(EXPR cy "394 + 32 * (${k} % 2)")
    endif()
    math(EXPR right "${x} + ${w}")
    math(EXPR bottom "${y} + ${h}")
    if(x GREATER cx OR right LESS_EQUAL cx OR y GREATER cy OR bottom LESS_EQUAL cy)
      message(FATAL_ERROR "the ${THEME} top button ${k} (${rectangle}) does not hold (${cx}, ${cy})")
    endif()
    math(EXPR k "${k} + 1")
  endforeach()
endif()

# The chapter pages: the main group's thumbnail places, and the arrows top, previous and next.
group_places("${layout}" Chapter thumbnails no_subs arrows)

# One movie title: the top page shows its play-all and chapter entries, and the generator links every
# entry of a top page, so the disc's top menu has two buttons, on the layout's first two places: the
# first plays the movie, the second opens its chapter page (one page of one chapter by default). The
# chronicle top page's still frame is 31.
if(CHAPTERS)
  set(chapters ${CHAPTERS})
  set(still_options "")
  if(theme_options)
    # The kids top page's still frame is its first.
    set(still_frame 31)
    if(THEME STREQUAL "Kids")
      set(still_frame 1)
    endif()
    set(still_options --still ${WORK}/top-menu.png --still-frame ${still_frame})
  endif()
else()
  set(chapters 1)
  set(still_options --still ${WORK}/top-menu.png --still-frame 31)
endif()
if(TITLES)
  # Two titles: the top menu's second entry opens the folder page instead.
  group_places("${layout}" ChapterGroup mains subs folder_arrows)
  execute_process(COMMAND ${CHECK} ${WORK}/out ${movie} ${still_options} --buttons "${rectangles}" --links title,menu
      --chapters ${chapters} --movie-titles ${TITLES} --folder-places "${mains}" --folder-subs "${subs}"
      --arrows "${folder_arrows}" ${opening_options}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
else()
  execute_process(COMMAND ${CHECK} ${WORK}/out ${movie} ${still_options} --buttons "${rectangles}" --links title,menu
      --chapters ${chapters} --chapter-places "${thumbnails}" --arrows "${arrows}" ${opening_options}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
endif()
message(STATUS "${output}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "disc_tour_check: exit ${result}\n${output}\n${errors}")
endif()

# The disc a person makes on the program's pages: the 60-second clip divided at 30 s on the movie edit
# page, the top menu titled on the menu edit page. The clip goes by the default run's movie name, which
# is the disc's title and thus the top menu's default title: what differs from that run's top menu is
# the title given here. The disc's top menu is the plug-in's still of the titled menu.
if(NOT CHAPTERS)
  file(MAKE_DIRECTORY ${WORK}/holiday)
  file(CREATE_LINK ${long_movie} ${WORK}/holiday/dv_ntsc_20s.avi SYMBOLIC)
  execute_process(COMMAND ${TOUR} ${WORK}/holiday/dv_ntsc_20s.avi ${WORK}/titled --divide-at 30
      --top-menu-title "Lake Holiday" --top-menu-still ${WORK}/titled-menu.png
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT result EQUAL 0 OR NOT output MATCHES "${WORK}/titled/disc\\.iso\n$")
    message(FATAL_ERROR "disc_tour --divide-at 30 --top-menu-title: exit ${result}\n${output}\n${errors}")
  endif()
  execute_process(COMMAND ${CHECK} ${WORK}/titled ${WORK}/holiday/dv_ntsc_20s.avi --still ${WORK}/titled-menu.png
      --still-frame 31 --buttons "${rectangles}" --links title,menu --title-chapters 2 --menu-differs-from ${WORK}/out
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  message(STATUS "${output}")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "disc_tour_check of the divided, titled disc: exit ${result}\n${output}\n${errors}")
  endif()
  file(REMOVE_RECURSE ${WORK}/titled ${WORK}/holiday)
endif()

# The kills are the default run's.
if(CHAPTERS)
  file(REMOVE_RECURSE ${WORK})
  return()
endif()

# Killed at several moments of a real run on a short clip (while it converts, while it renders the
# menus, while it authors, as it writes the disc): the earlier DVDVolume and disc.iso stay exactly as
# they were, and nothing in the output folder looks complete but is not. The next run takes away what
# the killed ones left, in the output folder and in the work folder.
function(snapshot folder out)
  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${folder} ${folder}/*)
  list(SORT files)
  set(sums "")
  foreach(file ${files})
    file(MD5 ${folder}/${file} sum)
    string(APPEND sums "${file}=${sum}\n")
  endforeach()
  set(${out} "${sums}" PARENT_SCOPE)
endfunction()
function(listing folder out)
  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${folder} ${folder}/*)
  list(SORT files)
  set(${out} "${files}" PARENT_SCOPE)
endfunction()
snapshot(${WORK}/out/DVDVolume volume_before)
file(MD5 ${WORK}/out/disc.iso image_before)
set(base "${WORK}/home/Reelcraft 2")
listing("${base}" work_before)
execute_process(COMMAND ${FIXTURES} ${FIXTURES_DIR} --dv-ntsc-seconds 2 RESULT_VARIABLE result OUTPUT_QUIET)
set(short ${FIXTURES_DIR}/dv_ntsc_2s.avi)
# A stage's line reaches tour_interrupt whole when the next stage begins, so each point is a moment of
# the run itself, on a fast machine as on a slow one: as the movie's conversion begins, half a second
# into the menus' render, as authoring begins, and between the disc image's preparation and its
# writing.
foreach(point "registering|0" "converting the sound|0" "converting the movie|500" "rendering the menus|0"
              "preparing the disc|0")
  string(REPLACE "|" ";" point "${point}")
  list(GET point 0 stage)
  list(GET point 1 delay)
  # (The write's states reported as they come: at the drive manager's own interval a short disc's
  # write can end before its first report, and no report then falls inside it.)
  execute_process(COMMAND ${INTERRUPT} ${stage} ${delay} ${TOUR} ${short} ${WORK}/out --burn-poll-seconds 0 RESULT_VARIABLE result
    OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "disc_tour was not killed at \"${stage}\" + ${delay} ms: ${output}${errors}")
  endif()
  snapshot(${WORK}/out/DVDVolume volume_after)
  file(MD5 ${WORK}/out/disc.iso image_after)
  if(NOT volume_after STREQUAL volume_before OR NOT image_after STREQUAL image_before)
    message(FATAL_ERROR "a kill at \"${stage}\" + ${delay} ms changed the earlier DVDVolume or disc.iso")
  endif()
  file(GLOB entries RELATIVE ${WORK}/out ${WORK}/out/* ${WORK}/out/.*)
  list(REMOVE_ITEM entries DVDVolume disc.iso)
  list(FILTER entries EXCLUDE REGEX "^\\.(DVDVolume|disc\\.iso)\\.partial-[0-9]+|^\\.disc_tour-[0-9]+\\.lock$")
  if(entries)
    message(FATAL_ERROR "after a kill at \"${stage}\" + ${delay} ms the output folder holds ${entries}")
  endif()
endforeach()
# The next run (one that stops at once on a file that is no movie) reclaims what the killed ones left.
file(WRITE ${WORK}/notes.avi "not a movie\n")
execute_process(COMMAND ${TOUR} ${WORK}/notes.avi ${WORK}/out RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
file(GLOB entries RELATIVE ${WORK}/out ${WORK}/out/* ${WORK}/out/.*)
list(SORT entries)
if(NOT entries STREQUAL "DVDVolume;disc.iso")
  message(FATAL_ERROR "the next run left in the output folder: ${entries}")
endif()
listing("${base}" work_after)
# Menu movies a killed run finished are kept renders like any other (whole: written elsewhere and
# renamed into place), for later runs.
list(FILTER work_after EXCLUDE REGEX "^MenuCache/[0-9a-f]+\\.(key|mpg)$")
foreach(file ${work_after})
  list(FIND work_before "${file}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "the next run left a file of a killed run in the work folder: ${file}")
  endif()
endforeach()
snapshot(${WORK}/out/DVDVolume volume_after)
file(MD5 ${WORK}/out/disc.iso image_after)
if(NOT volume_after STREQUAL volume_before OR NOT image_after STREQUAL image_before)
  message(FATAL_ERROR "the next run changed the earlier DVDVolume or disc.iso")
endif()
file(REMOVE_RECURSE ${WORK})
