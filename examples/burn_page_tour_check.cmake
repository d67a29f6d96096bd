# Runs burn_page_tour on a DV movie in a settings, home and temporary folder of its own (the fixture
# menu themes installed, the authoring engine's real back end) and checks what it did: the preview
# became ready, the burn dialog finished the disc and was closed with IDOK, the pictures of the page
# (1024 x 708) and of the dialog were written, and the disc image plays the movie as libdvdread reads
# it.
# cmake -DTOUR=<program> -DCHECK=<disc_tour_check> -DTHEMES=<ThemeFixtures> -DMOVIE=<movie> -DWORK=<folder>
#   -P burn_page_tour_check.cmake
include(${CMAKE_CURRENT_LIST_DIR}/TourSettings.cmake)
tour_settings(${THEMES} ${WORK})
# The engine's own style set, which the preview's menu reads: an empty folder.
file(MAKE_DIRECTORY ${WORK}/engine-styles)
file(APPEND ${WORK}/registry/machine.reg
  "[Software\\Kovo Corporation\\Reelcraft 2\\2.4\\AuthoringEngine]\n\"StylesFolder\"=\"${WORK}/engine-styles\"\n\n")
set(ENV{XDG_CONFIG_HOME} ${WORK}/home/.config)
set(ENV{VELMORA_AUTHORING_BACKEND} real)
execute_process(COMMAND ${TOUR} ${MOVIE} ${WORK}/out WORKING_DIRECTORY ${WORK} TIMEOUT 400
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "burn_page_tour: ${result}\n${output}\n${errors}")
endif()
foreach(line "preview ready" "dialog finished" "finished")
  string(FIND "${output}" "\n${line}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "the tour did not print \"${line}\":\n${output}")
  endif()
endforeach()
if(output MATCHES "\nbox ")
  message(FATAL_ERROR "a message box came up:\n${output}")
endif()
file(READ ${WORK}/out/page_preview.png header OFFSET 16 LIMIT 8 HEX)
if(NOT header STREQUAL "00000400000002c4")
  message(FATAL_ERROR "the page's picture is not 1024 x 708 (${header})")
endif()
if(NOT EXISTS ${WORK}/out/burn_finished.png)
  message(FATAL_ERROR "the finished dialog's picture is missing")
endif()
if(NOT output MATCHES "\nimage ([^\n]+)\n")
  message(FATAL_ERROR "the tour names no image:\n${output}")
endif()
execute_process(COMMAND ${CHECK} --image ${CMAKE_MATCH_1} ${MOVIE} RESULT_VARIABLE result OUTPUT_VARIABLE checked
  ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the image does not play as made:\n${checked}${errors}")
endif()
