# Runs hd_disc_tour on two movies and reads the image back with isoinfo: the disc-1 layout (Joliet
# names), the first video file byte-equal to its movie and the project manager's HD project file
# naming the disc's movie files.
# cmake -DTOUR=<program> -DTHEMES=<ThemeFixtures> -DISOINFO=<isoinfo> [-DXMLLINT=<xmllint>] -DMOVIE=<movie>
#   -DWORK=<folder> -P hd_disc_tour_check.cmake
include(${CMAKE_CURRENT_LIST_DIR}/TourSettings.cmake)
tour_settings(${THEMES} ${WORK})
hd_disc_image(${TOUR} ${ISOINFO} ${MOVIE} ${WORK}/disc.iso listing)
foreach(name /AutoRun.inf /DiscInfo.ini /index.htm /htmldata /VideoFiles /VideoFiles/HD-1-001.m2t
             /VideoFiles/HD-1-002.m2t /VideoFiles/RlqHDPj.xml /VideoFiles/PlayList.nlpl /VideoFiles/PlayList.wpl)
  string(FIND "${listing}" "${name}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${name} is not on the disc:\n${listing}")
  endif()
endforeach()
string(FIND "${listing}" "VIDEO_TS" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "a VIDEO_TS folder is on the disc")
endif()
execute_process(COMMAND ${ISOINFO} -J -i ${WORK}/disc.iso -x /VideoFiles/HD-1-001.m2t\;1 OUTPUT_FILE ${WORK}/back.m2t
  RESULT_VARIABLE result)
file(SHA256 ${WORK}/back.m2t back)
file(SHA256 ${MOVIE} original)
if(NOT result EQUAL 0 OR NOT back STREQUAL original)
  message(FATAL_ERROR "HD-1-001.m2t read back differs from ${MOVIE}")
endif()
# The project file is the project manager's HD document over the disc's own movie files.
execute_process(COMMAND ${ISOINFO} -J -i ${WORK}/disc.iso -x /VideoFiles/RlqHDPj.xml\;1 OUTPUT_FILE ${WORK}/RlqHDPj.xml
  RESULT_VARIABLE result)
file(READ ${WORK}/RlqHDPj.xml project)
if(NOT result EQUAL 0 OR NOT project MATCHES "^<\\?xml version=\"1\\.0\"\\?>[^<]*<ReelcraftHdvProject version=\"1\\.0\">"
   OR NOT project MATCHES "<CutList cut_list_name=\"Beach\"><Cut [^>]*caption_title=\"Waves\"[^>]*><Video source=\"HD-1-001\\.m2t\" in_point=\"0\" out_point=\"[0-9]+\"/>"
   OR NOT project MATCHES "<CutList cut_list_name=\"Hills\"><Cut [^>]*caption_title=\"Walk\"[^>]*><Video source=\"HD-1-002\\.m2t\" "
   OR NOT project MATCHES "</ReelcraftHdvProject>[^<>]*$")
  message(FATAL_ERROR "RlqHDPj.xml on the disc is not the HD project file:\n${project}")
endif()
if(XMLLINT)
  execute_process(COMMAND ${XMLLINT} --xpath
      "concat(/ReelcraftHdvProject/@version, ' ', count(/ReelcraftHdvProject/CutList/Cut/Video[@source='HD-1-001.m2t']))"
      ${WORK}/RlqHDPj.xml
    RESULT_VARIABLE result OUTPUT_VARIABLE parsed ERROR_VARIABLE errors OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT result EQUAL 0 OR NOT parsed STREQUAL "1.0 1")
    message(FATAL_ERROR "xmllint reads RlqHDPj.xml as '${parsed}' (${result}): ${errors}")
  endif()
endif()
file(REMOVE_RECURSE ${WORK})
