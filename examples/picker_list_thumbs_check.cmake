# Runs picker_list --thumbs and --sort over a drive given as a folder of stills made by FFmpeg, a text
# file and a sub-folder: the thumbnails' sizes, the folder map and cache files the run leaves in its
# own temporary folder, a second run that reads them back, and the sort order.
# -DLIST=<picker_list> -DWORK=<scratch folder>
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/d/pics/trips ${WORK}/tmp)
foreach(still "p2.jpg;160x120" "p10.jpg;90x160" "wide.png;300x100")
  list(GET still 0 name)
  list(GET still 1 size)
  execute_process(COMMAND ffmpeg -y -v error -nostdin -f lavfi -i color=c=blue:s=${size} -frames:v 1
                          ${WORK}/d/pics/${name} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "ffmpeg could not make ${name}")
  endif()
endforeach()
file(WRITE ${WORK}/d/pics/notes.jpg "not a picture")
set(run ${CMAKE_COMMAND} -E env TMPDIR=${WORK}/tmp ${LIST} --drive D:=${WORK}/d,removable,serial=00AB1234)
# The drive's folders are listed under the explorer's URLs of them, below the shell's computer.
set(p "expl:///sn:Computer/D:/pics")
set(expected "thumb ${p}/trips/ failed
thumb ${p}/notes.jpg failed
thumb ${p}/p2.jpg 72x54
thumb ${p}/p10.jpg 41x72
thumb ${p}/wide.png 72x24
")
set(cache ${WORK}/tmp/PKR/PKR-DataCache)
foreach(pass first second)
  execute_process(COMMAND ${run} --sort -3 --thumbs file:///D:/pics/
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 100)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "picker_list ended with ${status} (${pass} pass): ${err}\n${out}")
  endif()
  string(REGEX MATCHALL "sorted [^\n]*\n" sorted "${out}")
  string(REPLACE ";" "" sorted "${sorted}")
  if(NOT sorted STREQUAL "sorted ${p}/trips/\nsorted ${p}/notes.jpg\nsorted ${p}/p2.jpg\nsorted ${p}/p10.jpg\nsorted ${p}/wide.png\n")
    message(FATAL_ERROR "the sort order (${pass} pass):\n${sorted}")
  endif()
  string(REGEX MATCHALL "thumb [^\n]*\n" thumbs "${out}")
  string(REPLACE ";" "" thumbs "${thumbs}")
  if(NOT thumbs STREQUAL expected)
    message(FATAL_ERROR "the thumbnails (${pass} pass):\n${thumbs}\nexpected:\n${expected}")
  endif()
  # One record for the folder, however often it is read; one cache file per picture.
  file(SIZE ${cache}/PKRDIR.MAP map)
  if(NOT map EQUAL 324)
    message(FATAL_ERROR "the folder map holds ${map} bytes after the ${pass} pass")
  endif()
  foreach(name p2.jpg p10.jpg wide.png)
    file(READ ${cache}/00000001/${name}.pkr head LIMIT 8 HEX)
    if(NOT head STREQUAL "5161766508000000")
      message(FATAL_ERROR "${name}.pkr begins ${head}")
    endif()
  endforeach()
  if(EXISTS ${cache}/00000001/notes.jpg.pkr)
    message(FATAL_ERROR "a file without a picture has a cache file")
  endif()
  file(TIMESTAMP ${cache}/00000001/p2.jpg.pkr stamp "%s")
  file(TIMESTAMP ${WORK}/d/pics/p2.jpg source "%s")
  if(NOT stamp STREQUAL source)
    message(FATAL_ERROR "the cache file's time ${stamp} is not the source's ${source}")
  endif()
endforeach()
