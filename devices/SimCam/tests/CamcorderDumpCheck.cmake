# Runs CamcorderDump without a scenario (it finds nothing) and with a DV NTSC unit, capturing 3 seconds
# of raw DV: the state it prints, the file it names, ffprobe's view of the file and the unit's call log.
# cmake -DDUMP=<CamcorderDump> -DWORK=<folder> -P CamcorderDumpCheck.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/capture)
unset(ENV{VELMORA_SIMCAM})
execute_process(COMMAND ${DUMP} RESULT_VARIABLE result OUTPUT_VARIABLE output)
if(result EQUAL 0 OR NOT output STREQUAL "no device\n")
  message(FATAL_ERROR "without a scenario: ${result} ${output}")
endif()
file(WRITE ${WORK}/unit.txt "[unit]\npersona = DV\nsystem = NTSC\nmode = 1\ncassette = yes\nlog = ${WORK}/calls.txt\n"
  "[recording]\nseconds = 20\ndate = 2009-07-14 10:20:30\ntimecode = 01:02:03:04\n")
set(ENV{VELMORA_SIMCAM} ${WORK}/unit.txt)
execute_process(COMMAND ${DUMP} ${WORK}/capture 3 1 RESULT_VARIABLE result OUTPUT_VARIABLE output TIMEOUT 60)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the capture failed: ${result} ${output}")
endif()
foreach(line "device DV SimCam DV camcorder\n" "state 5 2 3 1\n" "event 37\n" "event 34\n"
             "file ${WORK}/capture/cap001.dv\n")
  string(FIND "${output}" "${line}" at)
  if(at LESS 0)
    message(FATAL_ERROR "no '${line}' in:\n${output}")
  endif()
endforeach()
execute_process(COMMAND ffprobe -v error -show_entries
  stream=codec_name,width,height,r_frame_rate:format=format_name:format_tags=timecode -select_streams v
  -of compact ${WORK}/capture/cap001.dv OUTPUT_VARIABLE probed ERROR_VARIABLE probe_errors RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT probed STREQUAL
   "stream|codec_name=dvvideo|width=720|height=480|r_frame_rate=30000/1001\nformat|format_name=dv|tag:timecode=01:02:03:04\n")
  file(SIZE ${WORK}/capture/cap001.dv size)
  message(FATAL_ERROR "ffprobe (exit ${result}, ${size} bytes): ${probed}${probe_errors}\ncapture: ${output}")
endif()
file(READ ${WORK}/calls.txt calls)
if(NOT calls MATCHES "\nDoCommand 1\n(.*\n)?DoCommand 3\n")
  message(FATAL_ERROR "the call log: ${calls}")
endif()
# The other two DV formats: DV AVI, and MPEG-2 with the sound in a WAV file beside it.
foreach(entry "0;avi;avi;dvvideo" "5;mpg;mpeg;mpeg2video" "5;wav;wav;pcm_s16le")
  list(GET entry 0 format)
  list(GET entry 1 extension)
  list(GET entry 2 demuxer)
  list(GET entry 3 codec)
  # One capture per format.
  if(NOT EXISTS ${WORK}/format${format})
    file(MAKE_DIRECTORY ${WORK}/format${format})
    execute_process(COMMAND ${DUMP} ${WORK}/format${format} 1 ${format} RESULT_VARIABLE result OUTPUT_VARIABLE output
                    TIMEOUT 60)
  endif()
  execute_process(COMMAND ffprobe -v error -show_entries stream=codec_name:format=format_name -of compact
    ${WORK}/format${format}/cap001.${extension} OUTPUT_VARIABLE probed)
  if(NOT probed MATCHES "codec_name=${codec}" OR NOT probed MATCHES "format_name=${demuxer}")
    message(FATAL_ERROR "format ${format} (${extension}): ${result} ${output} ${probed}")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
