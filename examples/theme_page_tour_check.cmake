# Runs theme_page_tour for the kids theme's top page, frame 31, and checks its line and the picture: a
# PNG of 720 x 480 (its IHDR's width and height).
# cmake -DTOUR=<program> -DWORK=<folder> -P theme_page_tour_check.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(ENV{ASAN_OPTIONS} detect_leaks=0)
execute_process(COMMAND ${TOUR} Kids Top 31 ${WORK}/top_31.png WORKING_DIRECTORY ${WORK} TIMEOUT 50
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "theme_page_tour: ${result}\n${output}\n${errors}")
endif()
if(NOT output STREQUAL "length 900 still 1\n")
  message(FATAL_ERROR "theme_page_tour printed: ${output}")
endif()
file(READ ${WORK}/top_31.png header LIMIT 24 HEX)
if(NOT header MATCHES "^89504e470d0a1a0a0000000d49484452000002d0000001e0$")
  message(FATAL_ERROR "top_31.png is not a 720 x 480 PNG: ${header}")
endif()
