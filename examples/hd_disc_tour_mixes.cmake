# Runs hd_disc_tour on pairs of the fixture movies, each movie once first and once second (a ring over
# the list): every run ends within its time. A pair without a movie the HD data disc refuses (those
# named in REFUSED, whose bit rate is not constant) makes its disc, both movies on it as read back with
# isoinfo; a pair with one exits 1 with a line that names that movie and nothing else.
# cmake -DTOUR=<hd_disc_tour> -DTHEMES=<ThemeFixtures> -DISOINFO=<isoinfo> -DFIXTURES_DIR=<folder>
#   -DMOVIES=<a|b|...> -DREFUSED=<a|b|...> -DWORK=<folder> -P hd_disc_tour_mixes.cmake
# (the names are parted by "|", which passes through a test's command line whole).
cmake_policy(SET CMP0057 NEW)
include(${CMAKE_CURRENT_LIST_DIR}/TourSettings.cmake)
tour_settings(${THEMES} ${WORK})
string(REPLACE "|" ";" MOVIES "${MOVIES}")
string(REPLACE "|" ";" REFUSED "${REFUSED}")
list(LENGTH MOVIES count)
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  math(EXPR j "(${i} + 1) % ${count}")
  list(GET MOVIES ${i} first)
  list(GET MOVIES ${j} second)
  file(REMOVE ${WORK}/disc.iso)
  execute_process(COMMAND ${TOUR} ${WORK}/disc.iso Summer ${FIXTURES_DIR}/${first} Beach Waves
      ${FIXTURES_DIR}/${second} Hills Walk
    TIMEOUT 120 RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  set(pair "${first} + ${second}")
  set(refused "")
  foreach(movie ${first} ${second})
    if(movie IN_LIST REFUSED AND NOT movie IN_LIST refused)
      list(APPEND refused ${movie})
    endif()
  endforeach()
  if(refused STREQUAL "")
    if(NOT result EQUAL 0 OR NOT output MATCHES "disc 1 of 1")
      message(FATAL_ERROR "hd_disc_tour ${pair}: ${result}\n${output}\n${errors}")
    endif()
    execute_process(COMMAND ${ISOINFO} -J -f -i ${WORK}/disc.iso RESULT_VARIABLE result OUTPUT_VARIABLE listing)
    if(NOT result EQUAL 0 OR NOT listing MATCHES "/VideoFiles/HD-1-001\\.[^\n]+\n"
       OR NOT listing MATCHES "/VideoFiles/HD-1-002\\.[^\n]+\n")
      message(FATAL_ERROR "hd_disc_tour ${pair}: the image does not hold both movies:\n${listing}")
    endif()
  else()
    # One line per refused movie, naming it (the refusal comes from the first clip that cannot go).
    list(GET refused 0 named)
    if(NOT result EQUAL 1 OR NOT errors MATCHES "^hd_disc_tour: [^\n]*/${named} cannot go on an HD data disc [^\n]*\n$")
      message(FATAL_ERROR "hd_disc_tour ${pair}: exit ${result}, not the refusal of ${named}\n${output}\n${errors}")
    endif()
  endif()
  message(STATUS "${pair}: ${result}")
endforeach()
file(REMOVE_RECURSE ${WORK})
