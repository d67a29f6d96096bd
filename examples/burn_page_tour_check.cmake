# Runs burn_page_tour in a settings, home and temporary folder of its own (the build tree's theme pack
# installed, the authoring engine's real back end) and checks what it did. On a DV movie: the preview
# became ready and showed the disc's picture, the burn dialog finished the disc and was closed, the
# pictures of the page (1024 x 708) and of the dialog were written, and the disc image plays the
# movie as libdvdread reads it. With -DHD=1, on an HDV clip: the HDV project page showed its estimate, the several-discs dialog
# finished the HD data disc, the pictures were written, and the image (read with isoinfo) holds the
# clip as /VideoFiles/HD-1-001.m2t, byte for byte.
# cmake -DTOUR=<program> -DTHEMES=<theme pack folder> -DMOVIE=<movie> -DWORK=<folder>
#   (-DCHECK=<disc_tour_check> | -DHD=1 -DISOINFO=<isoinfo>) -P burn_page_tour_check.cmake
include(${CMAKE_CURRENT_LIST_DIR}/TourSettings.cmake)
tour_pack_settings(${THEMES} ${WORK})
set(ENV{XDG_CONFIG_HOME} ${WORK}/home/.config)
set(ENV{VELMORA_AUTHORING_BACKEND} real)
if(HD)
  set(mode --hd)
  set(lines "estimate: " "dialog finished" "finished")
  set(page hdv_page.png)
else()
  set(mode)
  set(lines "preview ready" "preview shown" "dialog finished" "finished")
  set(page page_preview.png)
endif()
execute_process(COMMAND ${TOUR} ${mode} ${MOVIE} ${WORK}/out WORKING_DIRECTORY ${WORK} TIMEOUT 400
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "burn_page_tour ${mode}: ${result}\n${output}\n${errors}")
endif()
tour_expect_output("${output}" ${lines})
tour_expect_page_picture(${WORK}/out/${page})
if(NOT EXISTS ${WORK}/out/burn_finished.png)
  message(FATAL_ERROR "the finished dialog's picture is missing")
endif()
if(NOT output MATCHES "\nimage ([^\n]+)\n")
  message(FATAL_ERROR "the tour names no image:\n${output}")
endif()
set(image ${CMAKE_MATCH_1})
if(NOT HD)
  execute_process(COMMAND ${CHECK} --image ${image} ${MOVIE} --menus RESULT_VARIABLE result OUTPUT_VARIABLE checked
    ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the image does not play as made:\n${checked}${errors}")
  endif()
  tour_drop_bulk(${WORK})
  return()
endif()
execute_process(COMMAND ${ISOINFO} -J -i ${image} -x /VideoFiles/HD-1-001.m2t\;1 OUTPUT_FILE ${WORK}/back.m2t
  RESULT_VARIABLE result)
file(SIZE ${WORK}/back.m2t size)
if(NOT result EQUAL 0 OR size EQUAL 0)
  message(FATAL_ERROR "${image} holds no /VideoFiles/HD-1-001.m2t")
endif()
file(SHA256 ${WORK}/back.m2t back)
file(SHA256 ${MOVIE} original)
if(NOT back STREQUAL original)
  message(FATAL_ERROR "HD-1-001.m2t read back differs from ${MOVIE}")
endif()
tour_drop_bulk(${WORK})
