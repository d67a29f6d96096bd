# small_dvd(FOLDER DISC): a DVD of two 1-second NTSC titles with an English and a French sound track,
# made by FFmpeg and dvdauthor in DISC (VIDEO_TS below it); FOLDER holds the work files meanwhile.
function(small_dvd folder disc)
  foreach(title 1 2)
    execute_process(COMMAND ffmpeg -y -v error -nostdin -f lavfi -i testsrc2=size=720x480:rate=30000/1001:duration=1
                            -f lavfi -i sine=frequency=440:sample_rate=48000:duration=1 -f lavfi
                            -i sine=frequency=880:sample_rate=48000:duration=1 -map 0:v -map 1:a -map 2:a
                            -target ntsc-dvd -aspect 4:3 -threads 1 ${folder}/title${title}.mpg
                    RESULT_VARIABLE status ERROR_VARIABLE err TIMEOUT 60)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "ffmpeg failed: ${err}")
    endif()
  endforeach()
  file(WRITE ${folder}/dvd.xml "<dvdauthor>\n  <vmgm/>\n  <titleset>\n    <titles>\n      <audio lang=\"en\"/>\n      <audio lang=\"fr\"/>\n      <pgc><vob file=\"${folder}/title1.mpg\"/></pgc>\n      <pgc><vob file=\"${folder}/title2.mpg\"/></pgc>\n    </titles>\n  </titleset>\n</dvdauthor>\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env VIDEO_FORMAT=NTSC dvdauthor -o ${disc} -x ${folder}/dvd.xml
                  RESULT_VARIABLE status OUTPUT_VARIABLE log ERROR_VARIABLE log TIMEOUT 60)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "dvdauthor failed: ${log}")
  endif()
  file(REMOVE ${folder}/title1.mpg ${folder}/title2.mpg)
endfunction()
