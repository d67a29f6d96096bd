# Runs picker_list over a small DVD that FFmpeg and dvdauthor make in an optical D:: the drives of
# "vob:///", the titles of "vob:///D:/" with their properties (lists joined by "|"), all in one run,
# and a rip of the last URL checked by ffprobe.
# -DLIST=<picker_list> -DWORK=<scratch folder>
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/c)
include(${CMAKE_CURRENT_LIST_DIR}/SmallDvd.cmake)
small_dvd(${WORK} ${WORK}/disc)

execute_process(COMMAND ${LIST} --drive C:=${WORK}/c --drive D:=${WORK}/disc,cdrom,label=SMALLDVD --enable 0x0080
                        --props -2,131,107,109,123,124,402,11224,108,11225 --copy C:\\title.mpg
                        vob:/// vob:///D:/ vob:///D:/01_0000
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 90)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "picker_list ended with ${status}:\n${out}")
endif()
if(NOT out MATCHES "notify 7 0 1 vob:///\n item vob:///D:/\n")
  message(FATAL_ERROR "the drives:\n${out}")
endif()
set(props "\t-2=300\n\t131=1\n\t107=769\n\t109=769\n\t123=720\n\t124=480\n\t402=29.97\n\t11224=2\n\t108=261|261\n\t11225=en|fr\n")
if(NOT out MATCHES "child vob:///D:/\nchild vob:///D:/00_0000\n${props}child vob:///D:/01_0000\n")
  message(FATAL_ERROR "the titles:\n${out}")
endif()
if(NOT out MATCHES "notify 100 0 0 vob:///D:/01_0000\n(notify 101 [0-9]+ 0 vob:///D:/01_0000\n)+notify 103 0 0 vob:///D:/01_0000\n")
  message(FATAL_ERROR "the rip:\n${out}")
endif()
execute_process(COMMAND ffprobe -v error -show_entries format=format_name:stream=codec_name -of default=nw=1
                        ${WORK}/c/title.mpg
                RESULT_VARIABLE status OUTPUT_VARIABLE probe TIMEOUT 30)
if(NOT status EQUAL 0 OR NOT probe MATCHES "codec_name=mpeg2video" OR NOT probe MATCHES "format_name=mpeg\n")
  message(FATAL_ERROR "the ripped title (${status}):\n${probe}")
endif()
file(REMOVE_RECURSE ${WORK})
