# Writes an HDV fixture of two recordings with SimCamTsFixture: ffprobe reads it as MPEG-TS with
# 1440x1080 MPEG-2 video and MPEG audio, of whole 188-byte packets; a DV scenario is refused.
# cmake -DFIXTURE=<SimCamTsFixture> -DWORK=<folder> -P TsFixtureCheck.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/hdv.txt "[unit]\npersona = HDV\n[recording]\nseconds = 1\ndate = 2009-07-14 10:20:30\n"
  "timecode = 01:02:03:04\n[blank]\nseconds = 2\n[recording]\nseconds = 1\n")
execute_process(COMMAND ${FIXTURE} ${WORK}/hdv.txt ${WORK}/hdv.m2t RESULT_VARIABLE result ERROR_VARIABLE error)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the HDV fixture: ${result} ${error}")
endif()
file(SIZE ${WORK}/hdv.m2t size)
math(EXPR rest "${size} % 188")
if(size EQUAL 0 OR NOT rest EQUAL 0)
  message(FATAL_ERROR "not whole packets: ${size} bytes")
endif()
execute_process(COMMAND ffprobe -v error -show_entries stream=codec_name,width,height:format=format_name
  -of compact ${WORK}/hdv.m2t OUTPUT_VARIABLE probed RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT probed MATCHES "codec_name=mpeg2video\\|width=1440\\|height=1080"
   OR NOT probed MATCHES "codec_name=mp2" OR NOT probed MATCHES "format_name=mpegts")
  message(FATAL_ERROR "ffprobe: ${probed}")
endif()
# Sixty frames of two one-second NTSC recordings: the blank between them gives nothing.
execute_process(COMMAND ffprobe -v error -count_frames -select_streams v -show_entries stream=nb_read_frames
  -of csv=p=0 ${WORK}/hdv.m2t OUTPUT_VARIABLE frames)
string(STRIP "${frames}" frames)
if(NOT frames EQUAL 60)
  message(FATAL_ERROR "video frames: ${frames}")
endif()
file(WRITE ${WORK}/dv.txt "[unit]\npersona = DV\n[recording]\nseconds = 1\n")
execute_process(COMMAND ${FIXTURE} ${WORK}/dv.txt ${WORK}/dv.m2t RESULT_VARIABLE result ERROR_VARIABLE error)
if(result EQUAL 0 OR NOT error MATCHES "no transport stream")
  message(FATAL_ERROR "a DV scenario: ${result} ${error}")
endif()
