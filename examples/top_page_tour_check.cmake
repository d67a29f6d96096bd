# Runs top_page_tour in a settings, home and temporary folder of its own (the build tree's theme pack
# installed, the authoring engine's real back end) and checks what it did: the top page allowed the
# start with the card's stills, the one-touch run's dialog finished the disc and was closed, the
# pictures of the page (1024 x 708) and of the dialog were written, no message box came up, and the
# tour read the image back with libdvdread as a DVD-Video disc.
# cmake -DTOUR=<program> -DTHEMES=<theme pack folder> -DSTILL=<still> -DWORK=<folder> -P top_page_tour_check.cmake
include(${CMAKE_CURRENT_LIST_DIR}/TourSettings.cmake)
tour_pack_settings(${THEMES} ${WORK})
set(ENV{XDG_CONFIG_HOME} ${WORK}/home/.config)
set(ENV{VELMORA_AUTHORING_BACKEND} real)
execute_process(COMMAND ${TOUR} ${STILL} ${WORK}/out WORKING_DIRECTORY ${WORK} TIMEOUT 400
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "top_page_tour: ${result}\n${output}\n${errors}")
endif()
tour_expect_output("${output}" "top page ready" "card G:\\DCIM" "dialog finished" "read " "finished")
tour_expect_page_picture(${WORK}/out/top_page.png)
if(NOT EXISTS ${WORK}/out/burn_finished.png)
  message(FATAL_ERROR "the finished dialog's picture is missing")
endif()
tour_drop_bulk(${WORK})
