# Runs disc_tour and hd_disc_tour without any settings folder (no VELMORA_REGISTRY_DIR, a new home and
# temporary folder) from the build tree and from a new prefix that `cmake --install` fills: each finds
# the installation's own theme pack and style set beside its bin folder, applies the default theme and
# makes its disc.
# cmake -DBUILD=<build tree> -DFIXTURES=<MediaFixtures> -DWORK=<folder> -P installed_tours_check.cmake
include(${CMAKE_CURRENT_LIST_DIR}/TourSettings.cmake)
tour_folders(${WORK})
unset(ENV{VELMORA_REGISTRY_DIR})
set(ENV{XDG_CONFIG_HOME} ${WORK}/home/.config)
if(EXISTS /etc/velmora/registry/machine.reg)
  message(STATUS "skipped: the system has machine settings of its own")
  return()
endif()

execute_process(COMMAND ${FIXTURES} ${WORK}/media RESULT_VARIABLE made OUTPUT_QUIET ERROR_VARIABLE errors)
execute_process(COMMAND ${FIXTURES} ${WORK}/media --dv-ntsc-seconds 4 RESULT_VARIABLE clip OUTPUT_QUIET
  ERROR_VARIABLE clipErrors)
set(movie ${WORK}/media/dv_ntsc_4s.avi)
set(hd ${WORK}/media/hdv.m2t)
if(NOT made EQUAL 0 OR NOT clip EQUAL 0 OR NOT EXISTS ${movie} OR NOT EXISTS ${hd})
  message(FATAL_ERROR "the movies cannot be written: ${errors}${clipErrors}")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${WORK}/prefix RESULT_VARIABLE result
  OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install into ${WORK}/prefix: ${errors}")
endif()

foreach(place build prefix)
  if(place STREQUAL "build")
    set(bin ${BUILD}/bin)
  else()
    set(bin ${WORK}/prefix/bin)
  endif()
  set(out ${WORK}/${place})
  execute_process(COMMAND ${bin}/disc_tour ${movie} ${out}/dvd RESULT_VARIABLE result OUTPUT_VARIABLE output
    ERROR_VARIABLE errors)
  if(NOT result EQUAL 0 OR NOT output MATCHES "applying the menu theme \"Chronicle\""
     OR NOT output MATCHES "${out}/dvd/DVDVolume\n${out}/dvd/disc\\.iso\n$"
     OR NOT EXISTS ${out}/dvd/DVDVolume/VIDEO_TS/VIDEO_TS.IFO)
    message(FATAL_ERROR "${bin}/disc_tour without settings: exit ${result}\n${output}\n${errors}")
  endif()
  execute_process(COMMAND ${bin}/hd_disc_tour ${out}/hd.iso Summer ${hd} Beach Waves ${hd} Hills Walk
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT result EQUAL 0 OR NOT output MATCHES "disc 1 of 1" OR NOT EXISTS ${out}/hd.iso)
    message(FATAL_ERROR "${bin}/hd_disc_tour without settings: exit ${result}\n${output}\n${errors}")
  endif()
  message(STATUS "${place}: both tours found the default theme")
endforeach()
file(REMOVE_RECURSE ${WORK})
