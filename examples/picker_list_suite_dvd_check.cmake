# Writes a DVD with the suite's own writer (disc_tour: a 2-second NTSC DV clip through the chronicle
# theme's menus) and runs picker_list over its image folder in an optical D:: the drives of "vob:///",
# every title of "vob:///D:/" with its properties against lsdvd's reading of the disc (libdvdread:
# the titles, their picture, frame rate, length, chapters and sound streams), and a rip of the movie's
# title (the first), whose progress rises to 100 and whose file ffprobe reads as an MPEG-2 program
# stream as long as the title.
# cmake -DTOUR=<disc_tour> -DLIST=<picker_list> -DFIXTURES=<MediaFixtures> -DFIXTURES_DIR=<folder>
#   -DTHEMES=<theme folder> -DLSDVD=<lsdvd> -DFFPROBE=<ffprobe> -DWORK=<folder>
#   -P picker_list_suite_dvd_check.cmake
include(${CMAKE_CURRENT_LIST_DIR}/TourSettings.cmake)
tour_pack_settings(${THEMES} ${WORK})

execute_process(COMMAND ${FIXTURES} ${FIXTURES_DIR} --dv-ntsc-seconds 2 RESULT_VARIABLE result ERROR_VARIABLE errors
  OUTPUT_QUIET)
set(movie ${FIXTURES_DIR}/dv_ntsc_2s.avi)
if(NOT result EQUAL 0 OR NOT EXISTS ${movie})
  message(FATAL_ERROR "the 2-second clip cannot be written: ${errors}")
endif()
execute_process(COMMAND ${TOUR} ${movie} ${WORK}/out RESULT_VARIABLE result OUTPUT_VARIABLE output
  ERROR_VARIABLE errors TIMEOUT 300)
set(disc ${WORK}/out/DVDVolume)
if(NOT result EQUAL 0 OR NOT EXISTS ${disc}/VIDEO_TS/VIDEO_TS.IFO)
  message(FATAL_ERROR "disc_tour: exit ${result}\n${output}\n${errors}")
endif()
file(REMOVE ${WORK}/out/disc.iso)

# The disc as libdvdread reads it.
execute_process(COMMAND ${LSDVD} -a -v ${disc} RESULT_VARIABLE result OUTPUT_VARIABLE listing ERROR_QUIET TIMEOUT 60)
if(NOT result EQUAL 0 OR NOT listing MATCHES "\nTitle: 01, ")
  message(FATAL_ERROR "lsdvd cannot list the disc: ${result}\n${listing}")
endif()
string(REPLACE ";" "," listing "${listing}")
string(REPLACE "\nTitle: " ";Title: " blocks "${listing}")
list(REMOVE_AT blocks 0)

file(MAKE_DIRECTORY ${WORK}/c)
execute_process(COMMAND ${LIST} --drive C:=${WORK}/c --drive D:=${disc},cdrom,label=SUITEDVD --enable 0x0080
                        --props -2,131,107,109,123,124,402,11224,108,114,401,11221 --copy C:\\title.mpg
                        vob:/// vob:///D:/ vob:///D:/00_0000
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "picker_list ended with ${status}:\n${out}\n${err}")
endif()
if(NOT out MATCHES "notify 7 0 1 vob:///\n item vob:///D:/\n")
  message(FATAL_ERROR "the drives:\n${out}")
endif()
list(LENGTH blocks count)
if(NOT out MATCHES "notify 7 0 ${count} vob:///D:/\n")
  message(FATAL_ERROR "not the ${count} titles lsdvd reads:\n${listing}\n${out}")
endif()

# Each title's properties against lsdvd's line and its sound streams.
set(sound_codes lpcm 256 mpeg1 262 ac3 261 dts 275 mpeg2 276)
set(index 0)
foreach(block ${blocks})
  math(EXPR number "${index} + 1")
  if(NOT block MATCHES "^Title: [0-9]+, Length: ([0-9][0-9]):([0-9][0-9]):([0-9][0-9])\\.([0-9][0-9][0-9]) Chapters: ([0-9]+),")
    message(FATAL_ERROR "lsdvd's title ${number}: ${block}")
  endif()
  math(EXPR length "((${CMAKE_MATCH_1} * 60 + ${CMAKE_MATCH_2}) * 60 + ${CMAKE_MATCH_3}) * 1000 + ${CMAKE_MATCH_4}")
  math(EXPR chapters "${CMAKE_MATCH_5}")
  if(NOT block MATCHES "FPS: ([0-9.]+),[^\n]* Width: ([0-9]+), Height: ([0-9]+)")
    message(FATAL_ERROR "lsdvd's picture of title ${number}: ${block}")
  endif()
  set(width ${CMAKE_MATCH_2})
  set(height ${CMAKE_MATCH_3})
  if(CMAKE_MATCH_1 STREQUAL "29.97")
    set(rate 29.97)
  else()
    set(rate 25)
  endif()
  string(REGEX MATCHALL "\n\tAudio: [0-9]+, Language: [^\n]*, Format: [a-z0-9]+, Frequency: [0-9]+" streams "${block}")
  list(LENGTH streams audio)
  set(formats "")
  set(frequencies "")
  foreach(stream ${streams})
    string(REGEX MATCH "Format: ([a-z0-9]+), Frequency: ([0-9]+)" stream "${stream}")
    list(FIND sound_codes ${CMAKE_MATCH_1} at)
    if(at LESS 0)
      set(code 0)
    else()
      math(EXPR at "${at} + 1")
      list(GET sound_codes ${at} code)
    endif()
    list(APPEND formats ${code})
    list(APPEND frequencies ${CMAKE_MATCH_2})
  endforeach()
  list(JOIN formats "|" formats)
  list(JOIN frequencies "|" frequencies)
  if(index LESS 10)
    set(url vob:///D:/0${index}_0000)
  else()
    set(url vob:///D:/${index}_0000)
  endif()
  # Lists join by "|", which the pattern must take as it stands.
  string(REPLACE "|" "\\|" formats "${formats}")
  string(REPLACE "|" "\\|" frequencies "${frequencies}")
  string(CONCAT expected "child ${url}\n\t-2=300\n\t131=${number}\n\t107=769\n\t109=769\n\t123=${width}\n\t124=${height}\n"
    "\t402=${rate}\n\t11224=${audio}\n\t108=${formats}\n\t114=${frequencies}\n\t401=([0-9]+)\\.[0-9]+\n"
    "\t11221=${chapters}\n")
  if(NOT out MATCHES "${expected}")
    message(FATAL_ERROR "title ${number} is not what lsdvd reads (${block}):\n${out}")
  endif()
  # lsdvd shows the length to the millisecond, cut.
  math(EXPR off "${CMAKE_MATCH_1} - ${length}")
  if(off LESS -1 OR off GREATER 1)
    message(FATAL_ERROR "title ${number} lasts ${CMAKE_MATCH_1} ms, lsdvd reads ${length} ms")
  endif()
  if(index EQUAL 0)
    set(first_length ${length})
  endif()
  math(EXPR index "${index} + 1")
endforeach()

# The rip: started, its progress rising to 100, finished; the file an MPEG-2 program stream with the
# title's sound, as long as the title. (Its notices, read apart from those of the other sources
# listed meanwhile, which may come between them.)
string(REGEX MATCHALL "notify [0-9]+ [0-9]+ [0-9]+ vob:///D:/00_0000\n" rip "${out}")
string(JOIN "" rip ${rip})
if(NOT rip MATCHES "notify 100 0 0 vob:///D:/00_0000\n(notify 101 [0-9]+ 0 vob:///D:/00_0000\n)+notify 103 0 0 vob:///D:/00_0000\n")
  message(FATAL_ERROR "the rip:\n${out}")
endif()
string(REGEX MATCHALL "notify 101 [0-9]+ 0 vob:///D:/00_0000" progress "${out}")
set(last -1)
foreach(line ${progress})
  string(REGEX MATCH "notify 101 ([0-9]+)" line "${line}")
  if(CMAKE_MATCH_1 LESS last)
    message(FATAL_ERROR "the rip's progress falls from ${last} to ${CMAKE_MATCH_1}:\n${out}")
  endif()
  set(last ${CMAKE_MATCH_1})
endforeach()
if(NOT last EQUAL 100)
  message(FATAL_ERROR "the rip's progress ends at ${last}:\n${out}")
endif()
execute_process(COMMAND ${FFPROBE} -v error -show_entries format=format_name,duration:stream=codec_name -of default=nw=1
                        ${WORK}/c/title.mpg
                RESULT_VARIABLE status OUTPUT_VARIABLE probe TIMEOUT 30)
if(NOT status EQUAL 0 OR NOT probe MATCHES "codec_name=mpeg2video" OR NOT probe MATCHES "codec_name=ac3"
   OR NOT probe MATCHES "format_name=mpeg\n" OR NOT probe MATCHES "duration=([0-9]+)\\.([0-9][0-9][0-9])")
  message(FATAL_ERROR "the ripped title (${status}):\n${probe}")
endif()
math(EXPR off "${CMAKE_MATCH_1} * 1000 + 1${CMAKE_MATCH_2} - 1000 - ${first_length}")
if(off LESS -250 OR off GREATER 250)
  message(FATAL_ERROR "the ripped title lasts ${CMAKE_MATCH_1}.${CMAKE_MATCH_2} s, the disc's title ${first_length} ms")
endif()
file(REMOVE_RECURSE ${WORK})
