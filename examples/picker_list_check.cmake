# Runs picker_list over a drive given as a folder of 120 pictures and a hidden file, and checks the
# listing's notifications, a child's properties and the exit statuses.
# -DLIST=<picker_list> -DWORK=<scratch folder>
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/d)
foreach(i RANGE 1 120)
  string(LENGTH "${i}" digits)
  if(digits EQUAL 1)
    set(name "f00${i}.jpg")
  elseif(digits EQUAL 2)
    set(name "f0${i}.jpg")
  else()
    set(name "f${i}.jpg")
  endif()
  file(WRITE ${WORK}/d/${name} "picture")
endforeach()
file(WRITE ${WORK}/d/.hidden.jpg "hidden")

execute_process(COMMAND ${LIST} --drive D:=${WORK}/d,removable,label=CARD --props -2,-3,500,400,0x8F0003ED
                        file:///D:/
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "picker_list ended with ${status}: ${err}\n${out}")
endif()
# The drive's folder is listed under the explorer's URL of it, below the shell's computer.
string(REGEX MATCHALL "notify [0-9]+ [-0-9]+ [0-9]+ expl:///sn:Computer/D:/\n" notes "${out}")
string(REPLACE "\n" "" notes "${notes}")
set(d "expl:///sn:Computer/D:/")
set(expected "notify 4 0 0 ${d};notify 5 601 0 ${d};notify 5 602 50 ${d};notify 5 602 50 ${d};notify 5 602 20 ${d};notify 7 0 0 ${d}")
if(NOT notes STREQUAL expected)
  message(FATAL_ERROR "notifications:\n${notes}\nexpected:\n${expected}")
endif()
if(out MATCHES "hidden")
  message(FATAL_ERROR "the hidden file was listed")
endif()
if(NOT out MATCHES "child expl:///sn:Computer/D:/f001.jpg\n\t-2=400\n\t-3=f001.jpg\n\t500=D:\\\\f001.jpg\n\t400=7\n\t0x8F0003ED=7\n")
  message(FATAL_ERROR "the first child's properties are wrong:\n${out}")
endif()

execute_process(COMMAND ${LIST} --drive D:=${WORK}/d file:///D:/none/
                RESULT_VARIABLE status OUTPUT_VARIABLE out TIMEOUT 60)
if(NOT status EQUAL 2 OR NOT out MATCHES "missing file:///D:/none/")
  message(FATAL_ERROR "a missing folder ended with ${status}:\n${out}")
endif()

file(WRITE ${WORK}/kept.jpg "kept")
execute_process(COMMAND ${LIST} --drive D:=${WORK}/d --drive C:=${WORK} --copy C:\\kept.jpg file:///D:/f001.jpg
                OUTPUT_VARIABLE out TIMEOUT 60)
file(READ ${WORK}/kept.jpg kept)
if(NOT out MATCHES "notify 100 0 0[^\n]*\nnotify 101 -1 0[^\n]*\nnotify 102 8 0" OR NOT kept STREQUAL "kept")
  message(FATAL_ERROR "a copy onto an existing file:\n${out}")
endif()

# The manager's sources on a machine without the optional libraries: files and explorer folders, and
# camera cards; --disable clears the DVD bit alone.
execute_process(COMMAND ${LIST} --drive D:=${WORK}/d --enable 0x0080 --disable 0x40100080 --sources
                RESULT_VARIABLE status OUTPUT_VARIABLE out TIMEOUT 60)
if(NOT status EQUAL 0 OR NOT out STREQUAL "mask 0x40F00003\nsource dcf\nsource expl\nsource file\n")
  message(FATAL_ERROR "the sources (${status}):\n${out}")
endif()
# In the other order the DVD bit stays (and with it the DVD source "vob"), and a video-only picker
# has no camera root.
execute_process(COMMAND ${LIST} --drive D:=${WORK}/d --content-type 4 --disable 0x40100080 --enable 0x0080
                        --sources expl:///
                RESULT_VARIABLE status OUTPUT_VARIABLE out TIMEOUT 60)
if(NOT status EQUAL 0 OR NOT out MATCHES "^mask 0x40F00083\nsource expl\nsource file\nsource vob\n"
   OR NOT out MATCHES "\nchild expl:///sn:Computer/\n")
  message(FATAL_ERROR "the sources in the other order (${status}):\n${out}")
endif()
