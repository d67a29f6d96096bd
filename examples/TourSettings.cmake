# The settings a tour runs with, all under one work folder: a registry folder the suite reads its
# settings from, a temporary folder, a runtime folder (which holds the named objects and the logs) and a
# home folder, and the sanitizer build's leak check told of
# fontconfig's own lost blocks (the library loses a few while it reads its configuration; the tests'
# main leaves them out too).
# include(TourSettings.cmake), then in a cmake -P script tour_folders(<work folder>), or
# tour_settings(<ThemeFixtures> <work folder>) for those folders with the fixture menu themes installed,
# or tour_pack_settings(<theme folder> <work folder>) with the build tree's theme pack installed.
function(tour_folders work)
  file(REMOVE_RECURSE ${work})
  file(MAKE_DIRECTORY ${work}/registry ${work}/tmp ${work}/runtime ${work}/home)
  set(ENV{VELMORA_REGISTRY_DIR} ${work}/registry)
  set(ENV{TMPDIR} ${work}/tmp)
  set(ENV{XDG_RUNTIME_DIR} ${work}/runtime)
  set(ENV{HOME} ${work}/home)
  file(WRITE ${work}/lsan.supp "leak:libfontconfig.so\n")
  set(ENV{LSAN_OPTIONS} "suppressions=${work}/lsan.supp")
endfunction()

# The folders, and machine settings that name the fixture menu themes (written by the ThemeFixtures
# program) as the installed themes.
function(tour_settings themes work)
  tour_folders(${work})
  execute_process(COMMAND ${themes} ${work}/themes RESULT_VARIABLE result ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the fixture themes cannot be written: ${errors}")
  endif()
  file(WRITE ${work}/registry/machine.reg "REGEDIT4\n\n[Software\\Kovo Corporation\\Reelcraft 2\\2.4\\DvdTheme]\n"
    "\"ThemeFolder\"=\"${work}/themes\"\n\"ThemeCategoryXmlFileName\"=\"ThemeDescription.xml\"\n\n")
endfunction()

# The folders, and machine settings that name the build tree's theme pack (its folder `themes`, with
# the pack's machine.reg, and its music folder) as the installed themes; the engine's own style set is an empty folder, so
# every style the disc uses comes with the theme.
function(tour_pack_settings themes work)
  tour_folders(${work})
  file(MAKE_DIRECTORY ${work}/engine-styles)
  file(READ ${themes}/machine.reg hive)
  string(REGEX REPLACE "\"ThemeFolder\"=\"[^\n]*\"\n" "\"ThemeFolder\"=\"${themes}\"\n" hive "${hive}")
  string(REGEX REPLACE "\"MenuBgmFolder\"=\"[^\n]*\"\n" "\"MenuBgmFolder\"=\"${themes}/Music\"\n" hive "${hive}")
  file(WRITE ${work}/registry/machine.reg "${hive}"
    "[Software\\Kovo Corporation\\Reelcraft 2\\2.4\\AuthoringEngine]\n\"StylesFolder\"=\"${work}/engine-styles\"\n\n")
endfunction()

# Burns an HD data disc image with hd_disc_tour (a disc "Summer" of two titles, each one cut of
# `movie`) and lists its files with isoinfo (Joliet names, without their ";1") into `listing_var`.
function(hd_disc_image tour isoinfo movie image listing_var)
  execute_process(COMMAND ${tour} ${image} Summer ${movie} Beach Waves ${movie} Hills Walk
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 300)
  if(NOT result EQUAL 0 OR NOT output MATCHES "disc 1 of 1")
    message(FATAL_ERROR "hd_disc_tour: ${result}\n${output}\n${errors}")
  endif()
  execute_process(COMMAND ${isoinfo} -J -f -i ${image} RESULT_VARIABLE result OUTPUT_VARIABLE listing)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "isoinfo cannot list the image")
  endif()
  string(REGEX REPLACE ";1" "" listing "${listing}")
  set(${listing_var} "${listing}" PARENT_SCOPE)
endfunction()

# When Xvfb is there: runs the command in ARGN through scripts/ui-screenshot.sh (its folder
# WORK/shown, ended SECONDS after its first frame, the UI backend and screen left to the script) and
# sets `result_var` to its exit status; without Xvfb says so and sets it to "no Xvfb".
function(ui_screenshot_run script work seconds result_var)
  find_program(XVFB Xvfb)
  if(NOT XVFB)
    message(STATUS "no Xvfb: the screenshot script is not run")
    set(${result_var} "no Xvfb" PARENT_SCOPE)
    return()
  endif()
  unset(ENV{VELMORA_UI_BACKEND})
  unset(ENV{VELMORA_SCREEN})
  execute_process(COMMAND bash ${script} -o ${work}/shown -t ${seconds} ${ARGN} RESULT_VARIABLE result)
  set(${result_var} ${result} PARENT_SCOPE)
endfunction()

# When Xvfb is there: runs `tour` (with no arguments, or ARGS) through scripts/ui-screenshot.sh for a
# second (or SECONDS) and fails unless the last frame kept is a PNG of the screen's 1280 x 800. Without
# Xvfb it says so. ui_screenshot_check(tour script work [SECONDS s] [ARGS ...])
function(ui_screenshot_check tour script work)
  cmake_parse_arguments(A "" "SECONDS" "ARGS" ${ARGN})
  if(NOT A_SECONDS)
    set(A_SECONDS 1)
  endif()
  ui_screenshot_run(${script} ${work} ${A_SECONDS} result ${tour} ${A_ARGS})
  if(result STREQUAL "no Xvfb")
    return()
  endif()
  if(NOT result EQUAL 0 OR NOT EXISTS ${work}/shown/final.png)
    message(FATAL_ERROR "ui-screenshot.sh did not keep a last frame: ${result}")
  endif()
  file(READ ${work}/shown/final.png header OFFSET 16 LIMIT 8 HEX)
  if(NOT header STREQUAL "0000050000000320")
    message(FATAL_ERROR "the last frame is not the screen's 1280 x 800 (${header})")
  endif()
endfunction()

# Fails unless the tour's `output` holds each of the further arguments at the start of a line, or when
# it tells of a message box ("box ...").
function(tour_expect_output output)
  foreach(line ${ARGN})
    string(FIND "${output}" "\n${line}" found)
    if(found EQUAL -1)
      message(FATAL_ERROR "the tour did not print \"${line}\":\n${output}")
    endif()
  endforeach()
  if(output MATCHES "\nbox ")
    message(FATAL_ERROR "a message box came up:\n${output}")
  endif()
endfunction()

# Fails unless `picture` is a PNG of the main window's size, 1024 x 708.
function(tour_expect_page_picture picture)
  file(READ ${picture} header OFFSET 16 LIMIT 8 HEX)
  if(NOT header STREQUAL "00000400000002c4")
    message(FATAL_ERROR "${picture} is not 1024 x 708 (${header})")
  endif()
endfunction()

# The rectangles of the layout's buttons in `xml`, as disc_tour_check takes them: x,y,w,h;... (THEME
# names the layout in the message when there are none).
# The pages of the menu group `type` ("Chapter", or "ChapterGroup" for the folder pages of chapter
# menus) in the NTSC `layout` (a Theme.xml's text): the places of the main buttons into `mains`, of the
# sub buttons into `subs` (none when the group has none), and of the arrows top, previous and next
# into `arrows`, as disc_tour_check's --chapter-places or --folder-places, --folder-subs and --arrows
# take them.
function(group_places layout type mains subs arrows)
  string(REGEX MATCH "<MenuGroup menu_type=\"${type}\".*" group "${layout}")
  string(FIND "${group}" "</MenuGroup>" end)
  string(SUBSTRING "${group}" 0 ${end} group)
  string(REGEX MATCH "button_group_type=\"main\">.*" main_xml "${group}")
  string(FIND "${main_xml}" "button_group_type=\"sub\"" end)
  string(SUBSTRING "${main_xml}" 0 ${end} main_xml)
  button_places("${main_xml}" main_places)
  set(sub_places "")
  string(REGEX MATCH "button_group_type=\"sub\">.*" sub_xml "${group}")
  if(sub_xml)
    button_places("${sub_xml}" sub_places)
  endif()
  set(arrow_places "")
  foreach(arrow TopMenuButton PreviousMenuButton NextMenuButton)
    string(REGEX MATCH "<${arrow}>.*</${arrow}>" xml "${group}")
    button_places("${xml}" ${arrow})
    string(APPEND arrow_places "${${arrow}}")
  endforeach()
  set(${mains} "${main_places}" PARENT_SCOPE)
  set(${subs} "${sub_places}" PARENT_SCOPE)
  set(${arrows} "${arrow_places}" PARENT_SCOPE)
endfunction()

function(button_places xml variable)
  string(REGEX MATCHALL "<Button id=\"[0-9]+\" up_id=\"[0-9]+\" down_id=\"[0-9]+\" left_id=\"[0-9]+\" right_id=\"[0-9]+\" x=\"[0-9]+\" y=\"[0-9]+\" width=\"[0-9]+\" height=\"[0-9]+\""
    buttons "${xml}")
  set(rectangles "")
  foreach(button ${buttons})
    string(REGEX REPLACE ".* x=\"([0-9]+)\" y=\"([0-9]+)\" width=\"([0-9]+)\" height=\"([0-9]+)\"" "\\1,\\2,\\3,\\4;"
      rectangle "${button}")
    string(APPEND rectangles "${rectangle}")
  endforeach()
  if(rectangles STREQUAL "")
    message(FATAL_ERROR "no buttons in the ${THEME} layout's ${variable}")
  endif()
  set(${variable} "${rectangles}" PARENT_SCOPE)
endfunction()

# Once a tour's checks have passed: the disc images, the discs' video files and the menu cache under
# `work` removed (hundreds of megabytes a tour on the build machine's disk); its pictures, projects and
# logs stay to be looked at. A failed tour stops before this and keeps everything.
function(tour_drop_bulk work)
  file(GLOB_RECURSE bulk ${work}/*.iso ${work}/*.ISO ${work}/*.VOB ${work}/*.vob ${work}/*.m2t ${work}/*.avi
    ${work}/*.mpg)
  if(bulk)
    file(REMOVE ${bulk})
  endif()
  file(REMOVE_RECURSE "${work}/home/Reelcraft 2/MenuCache")
endfunction()
