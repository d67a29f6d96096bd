# Runs disc_tour over the fixture movies of today's sources with the build tree's chronicle theme pack,
# twice: the 16:9 movies WIDE on one disc, the 4:3 ones STANDARD on another (the first movie of each
# given as MOVIE, the others with --movie, each a chapter of its own). Each disc is read as players
# and the FFmpeg programs read it: disc_tour_check --movie gives each chapter its source's length
# (ffprobe's), sound or silence (silence where ffprobe finds no sound stream), the disc's aspect and
# the FFmpeg program's picture of the source at its middle, scaled and placed as the disc shows it;
# every title carries exactly the sound streams it declares, which lsdvd lists (one) and ffprobe finds
# in the movies' VOB (one, AC-3). The movie cut short, CUT, is named in a warning.
# cmake -DTOUR=<disc_tour> -DCHECK=<disc_tour_check> -DFIXTURES=<MediaFixtures> -DFIXTURES_DIR=<folder>
#   -DTHEMES=<theme folder> -DFFMPEG=<ffmpeg> -DFFPROBE=<ffprobe> [-DLSDVD=<lsdvd>] -DWIDE=<a|b|...>
#   -DSTANDARD=<a|b|...> -DCUT=<movie> -DWORK=<folder> -P disc_tour_sources_check.cmake
# (the names are parted by "|", which passes through a test's command line whole).
cmake_policy(SET CMP0057 NEW)
include(${CMAKE_CURRENT_LIST_DIR}/TourSettings.cmake)
tour_pack_settings(${THEMES} ${WORK})

string(REPLACE "|" ";" WIDE "${WIDE}")
string(REPLACE "|" ";" STANDARD "${STANDARD}")
execute_process(COMMAND ${FIXTURES} ${FIXTURES_DIR} ${WIDE} ${STANDARD} RESULT_VARIABLE result
  ERROR_VARIABLE errors OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the fixture movies cannot be written: ${errors}")
endif()

# One disc of `movies` whose title set is `aspect` (16:9 or 4:3), read back.
function(check_disc name aspect movies)
  if(aspect STREQUAL "16:9")
    set(shown 854:480)
  else()
    set(shown 640:480)
  endif()
  set(out ${WORK}/${name})
  file(MAKE_DIRECTORY ${out}-references)
  # Each chapter as the FFmpeg programs see its source.
  set(further "")
  set(chapters "")
  set(index 0)
  foreach(movie ${movies})
    set(path ${FIXTURES_DIR}/${movie})
    if(index EQUAL 0)
      set(first ${path})
    else()
      list(APPEND further --movie ${path})
    endif()
    execute_process(COMMAND ${FFPROBE} -v error -show_entries format=duration -of csv=p=0 ${path}
      RESULT_VARIABLE result OUTPUT_VARIABLE seconds OUTPUT_STRIP_TRAILING_WHITESPACE)
    execute_process(COMMAND ${FFPROBE} -v error -select_streams a -show_entries stream=index -of csv=p=0 ${path}
      OUTPUT_VARIABLE sound OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT result EQUAL 0 OR NOT seconds MATCHES "^[0-9]+\\.[0-9]+$")
      message(FATAL_ERROR "ffprobe cannot read ${path}: ${seconds}")
    endif()
    if(sound STREQUAL "")
      set(sound silent)
    else()
      set(sound sound)
    endif()
    # The picture at the middle, shown upright at its display aspect, fitted into the disc's picture.
    math(EXPR index "${index} + 1")
    string(REGEX REPLACE "^([0-9]+)\\.([0-9]).*" "\\1\\2" tenths "${seconds}")
    math(EXPR tenths "${tenths} / 2")
    string(REGEX REPLACE "([0-9])$" ".\\1" at "0${tenths}")
    set(reference ${out}-references/${index}.png)
    execute_process(COMMAND ${FFMPEG} -v error -y -ss ${at} -i ${path} -frames:v 1 -vf
        "scale=trunc(iw*sar/2)*2:ih,setsar=1,scale=${shown}:force_original_aspect_ratio=decrease,pad=${shown}:(ow-iw)/2:(oh-ih)/2,scale=720:480"
        ${reference}
      RESULT_VARIABLE result ERROR_VARIABLE errors)
    if(NOT result EQUAL 0 OR NOT EXISTS ${reference})
      message(FATAL_ERROR "ffmpeg cannot take the picture of ${path} at ${at} s: ${errors}")
    endif()
    list(APPEND chapters "${seconds},${sound},${reference},${at}")
  endforeach()

  execute_process(COMMAND ${TOUR} ${first} ${out} ${further} RESULT_VARIABLE result
    OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT result EQUAL 0 OR NOT output MATCHES "${out}/DVDVolume\n${out}/disc\\.iso\n$")
    message(FATAL_ERROR "disc_tour (${name}): exit ${result}\n${output}\n${errors}")
  endif()
  # The movie cut short, and only it, is named in a warning.
  set(warning "")
  if(CUT IN_LIST movies)
    set(warning "disc_tour: warning: [^\n]*/${CUT} holds [0-9.]+ s of the [0-9.]+ s its header names; [^\n]*\n")
  endif()
  if(NOT errors MATCHES "^${warning}$")
    message(FATAL_ERROR "disc_tour (${name}) warns not of ${CUT} alone:\n${errors}")
  endif()

  execute_process(COMMAND ${CHECK} --movie ${out} ${aspect} ${chapters}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  message(STATUS "${name}:\n${output}")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "disc_tour_check (${name}): exit ${result}\n${output}\n${errors}")
  endif()

  # lsdvd lists one sound stream for each title; ffprobe finds one, AC-3, in the movie's VOB.
  if(LSDVD)
    execute_process(COMMAND ${LSDVD} ${out}/DVDVolume RESULT_VARIABLE result OUTPUT_VARIABLE listing
      ERROR_QUIET)
    string(REGEX MATCHALL "Title: [0-9]+,[^\n]*" titles "${listing}")
    if(NOT result EQUAL 0 OR titles STREQUAL "")
      message(FATAL_ERROR "lsdvd cannot list the disc (${name}): ${result}\n${listing}")
    endif()
    foreach(title ${titles})
      if(NOT title MATCHES "Audio streams: 01,")
        message(FATAL_ERROR "lsdvd lists not one sound stream (${name}): ${title}")
      endif()
    endforeach()
  endif()
  execute_process(COMMAND ${FFPROBE} -v error -show_entries stream=codec_type,codec_name -of csv=p=0
      ${out}/DVDVolume/VIDEO_TS/VTS_01_1.VOB
    RESULT_VARIABLE result OUTPUT_VARIABLE streams)
  string(REGEX MATCHALL "[a-z0-9_]+,audio" sounds "${streams}")
  if(NOT result EQUAL 0 OR NOT sounds STREQUAL "ac3,audio")
    message(FATAL_ERROR "ffprobe finds the sound streams '${sounds}' in VTS_01_1.VOB (${name}):\n${streams}")
  endif()
endfunction()

check_disc(wide 16:9 "${WIDE}")
check_disc(standard 4:3 "${STANDARD}")
file(REMOVE_RECURSE ${WORK})
