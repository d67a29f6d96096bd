# Writes an HD data disc with the suite's own writer (hd_disc_tour: two titles, each one cut of the
# HDV fixture), takes its files out of the image with isoinfo into a folder and runs picker_list over
# it as an optical E: with the HD disc source on: the clips of "vob:///E:/" with their properties, the
# drive item's disc values (--show), and a copy of the last clip whose progress rises by whole
# percents to 100 before 103 and whose file is byte-equal to the disc's.
# cmake -DTOUR=<hd_disc_tour> -DLIST=<picker_list> -DTHEMES=<ThemeFixtures> -DISOINFO=<isoinfo>
#   -DMOVIE=<movie> -DWORK=<folder> -P picker_list_suite_hd_check.cmake
include(${CMAKE_CURRENT_LIST_DIR}/TourSettings.cmake)
tour_settings(${THEMES} ${WORK})
hd_disc_image(${TOUR} ${ISOINFO} ${MOVIE} ${WORK}/disc.iso listing)

# Every file of the image into the disc's folder (Joliet names).
string(REPLACE "\n" ";" entries "${listing}")
set(disc ${WORK}/disc)
file(MAKE_DIRECTORY ${disc} ${WORK}/c)
foreach(entry ${entries})
  if(entry STREQUAL "")
    continue()
  endif()
  execute_process(COMMAND ${ISOINFO} -J -i ${WORK}/disc.iso -x ${entry}\;1 OUTPUT_FILE ${WORK}/extracted
    RESULT_VARIABLE result ERROR_QUIET)
  file(SIZE ${WORK}/extracted size)
  # Folders give nothing; every file of the disc is written.
  if(result EQUAL 0 AND size GREATER 0)
    get_filename_component(folder ${disc}${entry} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    file(RENAME ${WORK}/extracted ${disc}${entry})
  endif()
endforeach()
foreach(name DiscInfo.ini VideoFiles/PlayList.nlpl VideoFiles/RlqHDPj.xml VideoFiles/HD-1-001.m2t
             VideoFiles/HD-1-002.m2t)
  if(NOT EXISTS ${disc}/${name})
    message(FATAL_ERROR "${name} is not on the disc:\n${listing}")
  endif()
endforeach()
file(GLOB thumbnails RELATIVE ${disc}/htmldata ${disc}/htmldata/*.jpg)

set(props -2,-3,500,401,11131,11132,123,124,107,125,108,109,118,112,504,0x8F000003,11215,11216,0x8F0017D4,0x8F0017D5,0x8F0017D6)
execute_process(COMMAND ${LIST} --drive C:=${WORK}/c --drive E:=${disc},cdrom,label=SUMMER --enable 0x0080 --enable 0x40100100
                        --props ${props} --show vob:///E:/ --copy C:\\clip.m2t vob:/// vob:///E:/ vob:///E:/2
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 180)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "picker_list ended with ${status}:\n${out}\n${err}")
endif()
if(NOT out MATCHES "notify 7 0 2 vob:///E:/\n item vob:///E:/1\n item vob:///E:/2\n")
  message(FATAL_ERROR "not the disc's two clips:\n${out}")
endif()

# Each clip as the playlist the suite wrote names it.
file(READ ${disc}/VideoFiles/PlayList.nlpl playlist)
foreach(number 1 2)
  string(REGEX MATCH "child vob:///E:/${number}\n(\t[^\n]*\n)+" block "${out}")
  if(block STREQUAL "")
    message(FATAL_ERROR "no clip ${number}:\n${out}")
  endif()
  if(NOT playlist MATCHES "<video src=\"\\./(HD-1-00${number}\\.m2t)\"[^>]* dur=\"([0-9:.]+)\" width=\"([0-9]+)\" height=\"([0-9]+)\"")
    message(FATAL_ERROR "the playlist has no clip ${number}:\n${playlist}")
  endif()
  set(name ${CMAKE_MATCH_1})
  set(dur ${CMAKE_MATCH_2})
  set(width ${CMAKE_MATCH_3})
  set(height ${CMAKE_MATCH_4})
  # The length in milliseconds from the clock value.
  string(REPLACE ":" ";" parts "${dur}")
  set(ms 0)
  foreach(part ${parts})
    if(part MATCHES "^([0-9]+)\\.([0-9][0-9][0-9])$")
      math(EXPR ms "${ms} * 60000 + ${CMAKE_MATCH_1} * 1000 + ${CMAKE_MATCH_2}")
    else()
      math(EXPR ms "${ms} * 60 + ${part}")
    endif()
  endforeach()
  foreach(line "-2=300" "-3=${name}" "500=E:\\\\VideoFiles\\\\${name}" "401=${ms}" "11131=0" "11132=${dur}"
               "123=${width}" "124=${height}" "107=770" "125=4" "108=262" "109=769" "118=1" "112=1")
    if(NOT block MATCHES "\t${line}\n")
      message(FATAL_ERROR "clip ${number} has not ${line}:\n${block}")
    endif()
  endforeach()
  if(thumbnails AND NOT block MATCHES "\t504=E:\\\\htmldata\\\\[^\n]+\\.jpg\n\t0x8F000003=E:\\\\htmldata\\\\")
    message(FATAL_ERROR "clip ${number} has no cover picture:\n${block}")
  endif()
endforeach()

# The drive item holds the disc information's values.
file(READ ${disc}/DiscInfo.ini info HEX)
string(REGEX MATCH "show vob:///E:/\n(\t[^\n]*\n)+" shown "${out}")
foreach(line "11215={[0-9A-F-]+}" "11216=1" "0x8F0017D4=E:\\\\DiscInfo.ini" "0x8F0017D5=E:\\\\VideoFiles\\\\PlayList.nlpl"
             "0x8F0017D6=E:\\\\VideoFiles\\\\RlqHDPj.xml")
  if(NOT shown MATCHES "\t${line}\n")
    message(FATAL_ERROR "the drive item has not ${line}:\n${shown}")
  endif()
endforeach()

# The copy: whole percents rising to 100, then 103, and the file as on the disc.
string(REGEX MATCHALL "notify 101 [0-9]+ 0 vob:///E:/2\n" progress "${out}")
set(last -1)
foreach(step ${progress})
  string(REGEX REPLACE "notify 101 ([0-9]+) .*" "\\1" value "${step}")
  if(NOT value GREATER last)
    message(FATAL_ERROR "the progress does not rise:\n${out}")
  endif()
  set(last ${value})
endforeach()
if(NOT last EQUAL 100 OR NOT out MATCHES "notify 101 100 0 vob:///E:/2\nnotify 103 0 0 vob:///E:/2\n")
  message(FATAL_ERROR "the copy did not end at 100 with 103:\n${out}")
endif()
file(SHA256 ${WORK}/c/clip.m2t copied)
file(SHA256 ${disc}/VideoFiles/HD-1-002.m2t original)
if(NOT copied STREQUAL original)
  message(FATAL_ERROR "the copied clip differs from the disc's")
endif()
