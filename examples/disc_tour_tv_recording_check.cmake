# A TV recording's disc: the marker filter runs over the 50-s recording cue_tv_50s.mpg (avcue_scan)
# and finds its 15-s commercial; disc_tour --tv-recording records the stream from the media platform's
# simulated tuner with that bookmark side file beside it, as the record graph leaves it, and the movie
# manager divides the recording at the commercial as the capture page hands it over. libdvdread reads
# the disc's title of the recording: three chapters, starting within 0.6 s of 0, of the first cut t the
# filter found and of t + 15 s. A bookmark side file that is not there stops the run with no disc.
# cmake -DTOUR=<disc_tour> -DSCAN=<avcue_scan> -DCHECK=<disc_tour_check> -DFIXTURES=<MediaFixtures>
#   -DFIXTURES_DIR=<folder> -DTHEMES=<theme folder> -DWORK=<folder> -P disc_tour_tv_recording_check.cmake
include(${CMAKE_CURRENT_LIST_DIR}/TourSettings.cmake)
tour_pack_settings(${THEMES} ${WORK})
# The machine has the TV application the tuner needs.
file(APPEND ${WORK}/registry/machine.reg
  "[Software\\Kovo Corporation\\Wyra Entertainment\\1.0]\n\"ApplicationPath\"=\"/opt/wyra\"\n\n")

execute_process(COMMAND ${FIXTURES} ${FIXTURES_DIR} RESULT_VARIABLE result OUTPUT_QUIET)
set(movie ${FIXTURES_DIR}/cue_tv_50s.mpg)
if(NOT result EQUAL 0 OR NOT EXISTS ${movie})
  message(FATAL_ERROR "the TV recording cannot be written")
endif()

execute_process(COMMAND ${SCAN} ${movie} ${WORK}/found RESULT_VARIABLE result OUTPUT_VARIABLE found
  ERROR_VARIABLE errors TIMEOUT 120)
if(NOT result EQUAL 0 OR NOT found MATCHES "^segment ([0-9]+) ([0-9]+)\nstatus 2\n$")
  message(FATAL_ERROR "avcue_scan: exit ${result}\n${found}\n${errors}")
endif()
set(start ${CMAKE_MATCH_1})
set(end ${CMAKE_MATCH_2})
# The commercial starts on picture 600 (20.02 s) and lasts the filter's 15 s.
math(EXPR length "${end} - ${start}")
if(start LESS 19920 OR start GREATER 20120 OR NOT length EQUAL 15000)
  message(FATAL_ERROR "the filter found the commercial at ${start} to ${end} ms")
endif()

execute_process(COMMAND ${TOUR} ${movie} ${WORK}/missing --tv-recording ${WORK}/nowhere.nlbm
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 300)
if(NOT result EQUAL 1 OR NOT errors MATCHES "disc_tour: --tv-recording [^\n]*nowhere.nlbm: no such bookmark side file"
   OR EXISTS ${WORK}/missing/DVDVolume)
  message(FATAL_ERROR "disc_tour with no bookmark side file: exit ${result}\n${output}\n${errors}")
endif()

execute_process(COMMAND ${TOUR} ${movie} ${WORK}/out --tv-recording ${WORK}/found.nlbm
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 900)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "disc_tour --tv-recording: exit ${result}\n${output}\n${errors}")
endif()
string(REGEX REPLACE "([0-9][0-9][0-9])$" ".\\1" first "${start}")
string(REGEX REPLACE "([0-9][0-9][0-9])$" ".\\1" second "${end}")
execute_process(COMMAND ${CHECK} --chapter-starts ${WORK}/out ${movie} 0,${first},${second}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
message(STATUS "${output}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "disc_tour_check --chapter-starts: exit ${result}\n${output}\n${errors}")
endif()
tour_drop_bulk(${WORK})
