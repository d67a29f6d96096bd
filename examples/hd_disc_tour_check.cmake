# Runs hd_disc_tour on two movies and reads the image back with isoinfo: the disc-1 layout (Joliet
# names), the first video file byte-equal to its movie and the project manager's HD project file
# naming the disc's movie files. With xorriso, the disc's files are taken out into a root with blanks
# in its path: the launcher equal to the built one, the autorun file naming it, the WPL playlist (read
# with xmllint) naming the movies, and the launcher, run from there, starting the media application
# with the disc's own playlist.
# cmake -DTOUR=<program> -DTHEMES=<ThemeFixtures> -DISOINFO=<isoinfo> [-DXMLLINT=<xmllint>] -DMOVIE=<movie>
#   [-DXORRISO=<xorriso> -DLAUNCHER=<HdvDiscStarter.exe>] -DWORK=<folder> -P hd_disc_tour_check.cmake
include(${CMAKE_CURRENT_LIST_DIR}/TourSettings.cmake)
tour_settings(${THEMES} ${WORK})
hd_disc_image(${TOUR} ${ISOINFO} ${MOVIE} ${WORK}/disc.iso listing)
foreach(name /AutoRun.inf /HdvDiscStarter.exe /DiscInfo.ini /index.htm /htmldata /VideoFiles /VideoFiles/HD-1-001.m2t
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
if(XORRISO)
  set(root "${WORK}/Summer disc")
  execute_process(COMMAND ${XORRISO} -osirrox on -indev ${WORK}/disc.iso -extract / ${root}
    RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "xorriso cannot take the disc's files out: ${errors}")
  endif()
  file(SHA256 ${root}/HdvDiscStarter.exe carried)
  file(SHA256 ${LAUNCHER} built)
  if(NOT carried STREQUAL built)
    message(FATAL_ERROR "the disc's HdvDiscStarter.exe is not the built launcher")
  endif()
  file(READ ${root}/AutoRun.inf autorun HEX)
  file(WRITE ${WORK}/autorun.expected "[autorun]\r\nShellExecute=HdvDiscStarter.exe\r\nicon=HdvDiscStarter.exe")
  file(READ ${WORK}/autorun.expected expected HEX)
  if(NOT autorun STREQUAL expected)
    message(FATAL_ERROR "AutoRun.inf on the disc does not start the launcher: ${autorun}")
  endif()
  if(XMLLINT)
    execute_process(COMMAND ${XMLLINT} --xpath "concat(count(/smil/body/seq/media), ' ', /smil/body/seq/media[1]/@src, ' ', /smil/body/seq/media[2]/@src)"
        ${root}/VideoFiles/PlayList.wpl
      RESULT_VARIABLE result OUTPUT_VARIABLE parsed ERROR_VARIABLE errors OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT result EQUAL 0 OR NOT parsed STREQUAL "2 ./HD-1-001.m2t ./HD-1-002.m2t")
      message(FATAL_ERROR "xmllint reads PlayList.wpl as '${parsed}' (${result}): ${errors}")
    endif()
  endif()
  # A machine with the splitter and a media application that plays HD data discs; the application
  # writes down what it was given. The launcher runs from the disc's files, from another folder.
  set(player "${WORK}/Wyra Player/player")
  file(WRITE ${player} "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '${WORK}/played.part'\n"
    "mv '${WORK}/played.part' '${WORK}/played'\n")
  file(CHMOD ${player} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  file(CHMOD ${root}/HdvDiscStarter.exe PERMISSIONS OWNER_READ OWNER_EXECUTE)
  file(WRITE ${WORK}/registry/machine.reg "REGEDIT4\n\n"
    "[SOFTWARE\\Kovo Corporation\\Kovo MPEG2-TS Splitter]\n\"Version\"=\"1.0\"\n\n"
    "[SOFTWARE\\Kovo Corporation\\Wyra Entertainment\\1.0]\n\"ApplicationPath\"=\"${player}\"\n\n"
    "[SOFTWARE\\Kovo Corporation\\Wyra Entertainment\\1.0\\System\\StandardConfiguration]\n"
    "\"DVD_HD_DATA_DISC\"=dword:00000001\n")
  execute_process(COMMAND ${root}/HdvDiscStarter.exe WORKING_DIRECTORY ${WORK} RESULT_VARIABLE result TIMEOUT 60)
  if(NOT result EQUAL 1)
    message(FATAL_ERROR "the launcher ended with ${result}, not 1")
  endif()
  # The application goes on after the launcher: wait for its record (up to a minute).
  foreach(attempt RANGE 600)
    if(EXISTS ${WORK}/played)
      break()
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 0.1)
  endforeach()
  if(NOT EXISTS ${WORK}/played)
    message(FATAL_ERROR "the launcher did not start the media application")
  endif()
  file(READ ${WORK}/played played)
  if(NOT played STREQUAL "/hdv\n${root}/VideoFiles/PlayList.nlpl\n")
    message(FATAL_ERROR "the media application was given:\n${played}")
  endif()
endif()
file(REMOVE_RECURSE ${WORK})
