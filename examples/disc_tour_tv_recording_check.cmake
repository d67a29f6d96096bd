# A TV recording's disc: disc_tour --tv-recording records the 50-s TV stream cue_tv_50s.mpg from the
# media platform's simulated tuner through the TV device plug-in, in real time, until the recording
# holds the stream, and the movie manager takes the recording as the capture page hands it over. The
# capture package switches the record graph's marker filter's detection off, so the recording comes
# with no chapter point of a commercial: libdvdread reads the disc's title of the recording as long as
# the stream, one chapter from 0. Dividing the TV recording otherwise as well is refused before any disc.
# cmake -DTOUR=<disc_tour> -DCHECK=<disc_tour_check> -DFIXTURES=<MediaFixtures> -DFIXTURES_DIR=<folder>
#   -DTHEMES=<theme folder> -DWORK=<folder> -P disc_tour_tv_recording_check.cmake
include(${CMAKE_CURRENT_LIST_DIR}/TourSettings.cmake)
tour_pack_settings(${THEMES} ${WORK})
# The tour installs the TV platform (the TV application, the platform's keys, its channel files) in
# its output folder.

execute_process(COMMAND ${FIXTURES} ${FIXTURES_DIR} RESULT_VARIABLE result OUTPUT_QUIET)
set(movie ${FIXTURES_DIR}/cue_tv_50s.mpg)
if(NOT result EQUAL 0 OR NOT EXISTS ${movie})
  message(FATAL_ERROR "the TV recording cannot be written")
endif()

execute_process(COMMAND ${TOUR} ${movie} ${WORK}/refused --tv-recording --divide-at 5
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 300)
if(NOT result EQUAL 1 OR NOT errors MATCHES "disc_tour: --tv-recording divides the movie at its commercials"
   OR EXISTS ${WORK}/refused/DVDVolume)
  message(FATAL_ERROR "disc_tour --tv-recording --divide-at: exit ${result}\n${output}\n${errors}")
endif()

execute_process(COMMAND ${TOUR} ${movie} ${WORK}/out --tv-recording
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 900)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "disc_tour --tv-recording: exit ${result}\n${output}\n${errors}")
endif()
execute_process(COMMAND ${CHECK} --chapter-starts ${WORK}/out ${movie} 0
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
message(STATUS "${output}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "disc_tour_check --chapter-starts: exit ${result}\n${output}\n${errors}")
endif()
tour_drop_bulk(${WORK})
