# Runs disc_tour with --slide-show over a folder of two stills (red, then blue, 4 seconds each) led
# into by "Explosion", and reads the disc as the FFmpeg programs do: the slide show's title runs from
# the red still through a 3-second passage whose frames hold the two colours side by side (the
# particles; a fade would show one colour at a time) to the blue still. Then led into by "Ripple": the
# blue still around the ring's centre while the corner still shows the red one. Then led into by
# "Page roll", with 1-second stills: the blue still unrolled over the top left corner while the
# bottom right one still shows the red one. Then led into by "Flip", with 1-second stills: half way
# the middle of the picture is mid-grey, between frames of the red still and frames of the blue one.
# Then led into by "Flying pieces" (ptScene3D's, drawn in 3-D by the render thread), with 1-second
# stills: half way the top left piece has flown off, showing the blue still behind it, while the
# piece beside it still shows the red one. An unknown scene change stops the run with one line and no
# disc.
# cmake -DTOUR=<disc_tour> -DFIXTURES=<MediaFixtures> -DFIXTURES_DIR=<folder> -DTHEMES=<theme folder>
#   -DFFMPEG=<ffmpeg> -DFFPROBE=<ffprobe> -DWORK=<folder> -P disc_tour_slide_show_check.cmake
include(${CMAKE_CURRENT_LIST_DIR}/TourSettings.cmake)
tour_pack_settings(${THEMES} ${WORK})

execute_process(COMMAND ${FIXTURES} ${FIXTURES_DIR} --dv-ntsc-seconds 2 RESULT_VARIABLE result OUTPUT_QUIET)
set(movie ${FIXTURES_DIR}/dv_ntsc_2s.avi)
if(NOT result EQUAL 0 OR NOT EXISTS ${movie})
  message(FATAL_ERROR "the 2-second clip cannot be written")
endif()
file(MAKE_DIRECTORY ${WORK}/stills)
foreach(still "a-red|red" "b-blue|blue")
  string(REPLACE "|" ";" still "${still}")
  list(GET still 0 name)
  list(GET still 1 colour)
  execute_process(COMMAND ${FFMPEG} -v error -y -f lavfi -i color=c=${colour}:s=720x480 -frames:v 1
    ${WORK}/stills/${name}.png RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the still ${name} cannot be made")
  endif()
endforeach()

# An unknown scene change: one line naming it and the installed ones in the list's order (the cut,
# ptDrift's particles, ptGlint's eleven, then ptScene3D's eight), exit 1, no disc.
execute_process(COMMAND ${TOUR} ${movie} ${WORK}/unknown --slide-show ${WORK}/stills --scene-change Nowhere
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 300)
if(NOT result EQUAL 1 OR NOT errors MATCHES "disc_tour: --scene-change Nowhere: no such scene change[^\n]*Cut, Explosion, Carousel, Implosion, Swirl, Pan, Amoeba, Ripple, Page slide, Page turn, Page roll, Flip, Shatter, Broken glass, Melt, Flying pieces, Film strip, Rolling film, Film roll, Turning tiles, Turning squares, Swinging grid, Stretching panels"
   OR EXISTS ${WORK}/unknown/DVDVolume OR EXISTS ${WORK}/unknown/disc.iso)
  message(FATAL_ERROR "disc_tour with an unknown scene change: exit ${result}\n${output}\n${errors}")
endif()

execute_process(COMMAND ${TOUR} ${movie} ${WORK}/out --slide-show ${WORK}/stills --scene-change Explosion
  --still-seconds 4 RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 1200)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "disc_tour --slide-show: exit ${result}\n${output}\n${errors}")
endif()

# The titles are in one title set; the slide show's passage is found in its VOB by its frames: a run of
# frames right after the red still and up to the blue one. Per frame the V (red-difference) plane's
# least, mean and greatest value: the red still about 227 on average, the blue one about 111, each
# within 128 to 240 (the bands beside the picture are 128); a crossfade stays within those; the
# particles, red and blue blocks side by side, reach far past them at the blocks' edges.
# Per frame of the title in `vob` the signalstats values `tags` (comma-separated, without their
# prefix) of the picture through `filters` (empty, or a filter chain ending in a comma), one
# comma-separated line each, into the list variable `frames_var`.
function(frame_stats vob filters tags frames_var)
  string(REPLACE "," ",lavfi.signalstats." entries "lavfi.signalstats.${tags}")
  execute_process(COMMAND ${FFPROBE} -v error -f lavfi -i "movie=${vob},${filters}signalstats"
    -show_entries frame_tags=${entries} -of csv=p=0
    RESULT_VARIABLE result OUTPUT_VARIABLE frames ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "ffprobe cannot read ${vob}: ${errors}")
  endif()
  string(REPLACE "\n" ";" frames "${frames}")
  set(${frames_var} "${frames}" PARENT_SCOPE)
endfunction()

frame_stats(${WORK}/out/DVDVolume/VIDEO_TS/VTS_01_1.VOB "" VMIN,VMAX,VAVG frames)
set(state none)
set(run 0)
set(passage 0)
foreach(frame ${frames})
  if(NOT frame MATCHES "^([0-9]+),([0-9]+)[.0-9]*,([0-9]+)")
    continue()
  endif()
  math(EXPR spread "${CMAKE_MATCH_3} - ${CMAKE_MATCH_1}" OUTPUT_FORMAT DECIMAL)
  set(mean ${CMAKE_MATCH_2})
  if(mean GREATER 200 AND spread LESS 150)
    set(state red)
    set(run 0)
  elseif(state STREQUAL "red" AND spread GREATER 150)
    math(EXPR run "${run} + 1")
  elseif(state STREQUAL "red" AND mean LESS 120 AND spread LESS 150)
    if(run GREATER passage)
      set(passage ${run})
    endif()
    set(state none)
  else()
    set(state none)
  endif()
endforeach()
# 3 s at 29.97 frames a second: 90 frames, the first of them at progress 0 (the red still in blocks).
if(passage LESS 60 OR passage GREATER 95)
  message(FATAL_ERROR "the passage from the red still to the blue one: ${passage} frames of particles "
                      "(60 to 95 wanted)")
endif()
message(STATUS "slide show: ${passage} frames of particles between the red still and the blue one")
tour_drop_bulk(${WORK}/out)

# Per frame of the title in `vob` the V plane's mean of a 48 x 48 box at each place ("name|x:y"), into
# the list variable of that name.
function(box_means vob)
  foreach(box ${ARGN})
    string(REPLACE "|" ";" box "${box}")
    list(GET box 0 name)
    list(GET box 1 place)
    execute_process(COMMAND ${FFPROBE} -v error -f lavfi -i "movie=${vob},crop=48:48:${place},signalstats"
      -show_entries frame_tags=lavfi.signalstats.VAVG -of csv=p=0
      RESULT_VARIABLE result OUTPUT_VARIABLE means ERROR_VARIABLE errors)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "ffprobe cannot read ${vob}: ${errors}")
    endif()
    string(REGEX MATCHALL "[0-9]+\\.?[0-9]*" means "${means}")
    set(${name} "${means}" PARENT_SCOPE)
  endforeach()
endfunction()

# How many frames have the blue still (V mean below 140) in the box `blue` and the red one (above 200)
# in the box `red`, into `count_var`.
function(count_side_by_side blue red count_var)
  list(LENGTH ${blue} count)
  set(mixed 0)
  if(count GREATER 0)
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
      list(GET ${blue} ${i} inside)
      list(GET ${red} ${i} outside)
      if(inside LESS 140 AND outside GREATER 200)
        math(EXPR mixed "${mixed} + 1")
      endif()
    endforeach()
  endif()
  set(${count_var} ${mixed} PARENT_SCOPE)
endfunction()

# A disc of the stills led into by `effect`, `seconds` each: some 10 frames of its VOB must hold the
# blue (incoming) still in the box at `blue_box` while the box at `red_box` holds the red one, which a
# fade, showing one colour at a time, never gives. `where` says where each is, for the messages.
function(expect_stills_side_by_side folder effect seconds blue_box red_box where)
  # The 3-D scene changes' software GL draws on one thread: its own threads would only share the
  # machine with the tests running beside this one.
  execute_process(COMMAND ${CMAKE_COMMAND} -E env LP_NUM_THREADS=1
    ${TOUR} ${movie} ${WORK}/${folder} --slide-show ${WORK}/stills --scene-change ${effect}
    --still-seconds ${seconds} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 1200)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "disc_tour --slide-show --scene-change \"${effect}\": exit ${result}\n${output}\n${errors}")
  endif()
  box_means(${WORK}/${folder}/DVDVolume/VIDEO_TS/VTS_01_1.VOB "incoming|${blue_box}" "outgoing|${red_box}")
  count_side_by_side(incoming outgoing mixed)
  if(mixed LESS 10)
    message(FATAL_ERROR "the ${effect} disc: ${mixed} frames with ${where} (10 or more wanted)")
  endif()
  message(STATUS "${effect}: ${mixed} frames with ${where}")
  tour_drop_bulk(${WORK}/${folder})
endfunction()

# "Ripple" (ptGlint, listed after the particle effects): half way through its passage the blue still
# shows around the ring's centre, low in the picture, while the top corner still holds the red one.
expect_stills_side_by_side(ripple Ripple 4 336:336 16:16
  "the blue still at the ring's centre and the red one in the top left corner")
# "Page roll" (ptGlint's, the default slide-show transition): the roll travels from the top left
# corner to the bottom right one at 35 degrees, so half way through its passage the unrolled blue still
# covers the top left corner while the bottom right one still holds the red still.
expect_stills_side_by_side(roll "Page roll" 1 16:16 656:416
  "the blue still in the top left corner and the red one in the bottom right")

# "Flip" (ptGlint's): half way through its passage the cards stand edge-on over the mid-grey ground,
# so a 96 x 96 box in the middle of the picture turns grey (Y near 126, U and V near 128, where the
# red still has V about 240 and the blue one U about 240) after the red still and before the blue one.
execute_process(COMMAND ${TOUR} ${movie} ${WORK}/flip --slide-show ${WORK}/stills --scene-change Flip
  --still-seconds 1 RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 1200)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "disc_tour --slide-show --scene-change Flip: exit ${result}\n${output}\n${errors}")
endif()
frame_stats(${WORK}/flip/DVDVolume/VIDEO_TS/VTS_01_1.VOB "crop=96:96:312:192," YAVG,UAVG,VAVG frames)
set(state none)
set(grey 0)
set(between 0)
foreach(frame ${frames})
  if(NOT frame MATCHES "^([0-9]+)[.0-9]*,([0-9]+)[.0-9]*,([0-9]+)")
    continue()
  endif()
  set(y ${CMAKE_MATCH_1})
  set(u ${CMAKE_MATCH_2})
  set(v ${CMAKE_MATCH_3})
  if(v GREATER 200)
    set(state red)
    set(grey 0)
  elseif(state STREQUAL "red" AND y GREATER 100 AND y LESS 150 AND u GREATER 117 AND u LESS 139
         AND v GREATER 117 AND v LESS 139)
    math(EXPR grey "${grey} + 1")
  elseif(u GREATER 200)
    if(state STREQUAL "red" AND grey GREATER between)
      set(between ${grey})
    endif()
    set(state none)
  endif()
endforeach()
if(between LESS 2)
  message(FATAL_ERROR "the Flip disc: ${between} grey frames between the red still and the blue one (2 or more wanted)")
endif()
message(STATUS "Flip: ${between} grey frames between the red still and the blue one")
tour_drop_bulk(${WORK}/flip)

# "Flying pieces" (ptScene3D's 3-D scene change): the outgoing still breaks into twelve pieces that fly
# towards the viewer, every other one in the first half of the passage, the rest in the second; half
# way the top left piece is gone and the blue still shows in its place, while the piece to its right
# still holds the red one.
expect_stills_side_by_side(flying "Flying pieces" 1 60:50 246:50
  "the blue still where the top left piece was and the red one in the piece beside it")
tour_drop_bulk(${WORK})
