# Plays a capsule of colour bars with capsule_player headless and, when Xvfb is there, through
# scripts/ui-screenshot.sh: each run ends "finished" and its picture shows the seven bars, each within 24
# of the recording's own colour (FFmpeg's decoding of it) at the bar's centre. With FIXTURE the capsule
# is a finished one of the two-second recording cue_tv_32k.mpg; without, each run records 3 s from the
# simulated tuner (--record) and plays that capsule while it grows.
# -DPLAYER=<capsule_player> [-DFIXTURE=<capsule_fixture> -DFIXTURES_DIR=<media fixtures>]
# -DSCRIPT=<ui-screenshot.sh> -DWORK=<folder>
include(${CMAKE_CURRENT_LIST_DIR}/TourSettings.cmake)
tour_folders(${WORK})
file(APPEND ${WORK}/lsan.supp "leak:libdbus-1.so\n")

if(FIXTURE)
  execute_process(COMMAND ${FIXTURE} ${FIXTURES_DIR}/cue_tv_32k.mpg 1944 ${WORK}/capsule RESULT_VARIABLE result
    ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "capsule_fixture: ${result} ${errors}")
  endif()
endif()

# What capsule_player plays into the folder `out`, and the recording its picture is compared with.
function(player_run out args_var recording_var)
  if(FIXTURE)
    set(${args_var} ${WORK}/capsule/capsule.mpg ${out} PARENT_SCOPE)
    set(${recording_var} ${WORK}/capsule/capsule.mpg PARENT_SCOPE)
  else()
    set(${args_var} --record 3 ${out} PARENT_SCOPE)
    set(${recording_var} ${out}/capsule.mpg PARENT_SCOPE)
  endif()
endfunction()

# The 352 x 240 picture `file` (the recording or a PNG) as RGB bytes into `raw`.
function(rgb_bytes file raw)
  execute_process(COMMAND ffmpeg -v error -nostdin -y -i ${file} -frames:v 1 -vf scale=352:240 -f rawvideo
    -pix_fmt rgb24 ${raw} RESULT_VARIABLE result ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "ffmpeg cannot read ${file}: ${errors}")
  endif()
endfunction()

# The colour at the centre of each of the seven bars (row 80 of the upper two thirds), "R,G,B;...".
function(bar_colours raw out)
  set(colours "")
  foreach(x 25 75 125 176 226 276 326)
    math(EXPR offset "(80 * 352 + ${x}) * 3")
    file(READ ${raw} hex OFFSET ${offset} LIMIT 3 HEX)
    set(rgb "")
    foreach(at 0 2 4)
      string(SUBSTRING ${hex} ${at} 2 byte)
      math(EXPR value "0x${byte}")
      list(APPEND rgb ${value})
    endforeach()
    string(REPLACE ";" "," rgb "${rgb}")
    list(APPEND colours ${rgb})
  endforeach()
  set(${out} "${colours}" PARENT_SCOPE)
endfunction()

# Fails unless the run's `output` ends "finished" and OUT/capsule.png shows the bars of `recording`.
function(expect_bars what output out recording)
  if(NOT output MATCHES "(^|\n)finished\n")
    message(FATAL_ERROR "capsule_player (${what}) did not finish:\n${output}")
  endif()
  rgb_bytes(${recording} ${out}/recording.rgb)
  bar_colours(${out}/recording.rgb expected)
  rgb_bytes(${out}/capsule.png ${out}/capsule.rgb)
  bar_colours(${out}/capsule.rgb shown)
  foreach(i RANGE 6)
    list(GET expected ${i} want)
    list(GET shown ${i} got)
    string(REPLACE "," ";" want_rgb "${want}")
    string(REPLACE "," ";" got_rgb "${got}")
    foreach(c RANGE 2)
      list(GET want_rgb ${c} a)
      list(GET got_rgb ${c} b)
      math(EXPR difference "${a} - ${b}")
      if(difference GREATER 24 OR difference LESS -24)
        message(FATAL_ERROR "capsule_player (${what}): bar ${i} is ${got}, the recording's ${want}")
      endif()
    endforeach()
  endforeach()
  message(STATUS "${what}: the bars ${shown}")
endfunction()

set(ENV{VELMORA_UI_BACKEND} headless)
player_run(${WORK}/headless args recording)
execute_process(COMMAND ${PLAYER} ${args} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors
  TIMEOUT 120)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "capsule_player: ${result}\n${output}\n${errors}")
endif()
expect_bars(headless "${output}" ${WORK}/headless ${recording})

# Through the screenshot script the program ends by itself once its picture is written.
player_run(${WORK}/window args recording)
ui_screenshot_run(${SCRIPT} ${WORK} 60 result ${PLAYER} ${args})
if(result STREQUAL "no Xvfb")
  return()
endif()
file(READ ${WORK}/shown/program.log output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "capsule_player under ui-screenshot.sh: ${result}\n${output}")
endif()
expect_bars(window "${output}" ${WORK}/window ${recording})
