# Runs disc_flow_tour on a DV movie in a settings, home and temporary folder of its own and checks what
# it did: the order of its notifications, the saved project naming the converted MPEG-2 program
# stream, the workflow's log of the reload, the written disc image read by libdvdread, and that no
# temporary file is left.
# cmake -DTOUR=<program> -DCHECK=<disc_tour_check> -DTHEMES=<ThemeFixtures> -DMOVIE=<movie> -DWORK=<folder>
#   -P disc_flow_tour_check.cmake
include(${CMAKE_CURRENT_LIST_DIR}/TourSettings.cmake)
tour_settings(${THEMES} ${WORK})
set(ENV{XDG_CONFIG_HOME} ${WORK}/home/.config)
string(TIMESTAMP started "%s")
execute_process(COMMAND ${TOUR} ${MOVIE} Holiday WORKING_DIRECTORY ${WORK} TIMEOUT 120
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
string(TIMESTAMP ended "%s")
math(EXPR seconds "${ended} - ${started}")
message(STATUS "disc_flow_tour ran ${seconds} s")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "disc_flow_tour: ${result}\n${output}\n${errors}")
endif()

# The notifications in their order, and the end.
set(at 0)
foreach(event 526:0 529:2 521:2 519:2)
  string(FIND "${output}" "event ${event}\n" found)
  if(found LESS at)
    message(FATAL_ERROR "event ${event} is missing or out of order:\n${output}")
  endif()
  set(at ${found})
endforeach()
if(NOT output MATCHES "\nfinished\n$")
  message(FATAL_ERROR "the tour does not end with finished:\n${output}")
endif()

# The saved project: a ReelcraftProject 2.0 document naming the converted movie, an MPEG-2 program
# stream (a pack header whose fifth byte starts with the bits 01).
if(NOT output MATCHES "\nproject ([^\n]+)\n")
  message(FATAL_ERROR "the tour names no project:\n${output}")
endif()
set(project ${CMAKE_MATCH_1})
file(READ ${project} text)
if(NOT text MATCHES "<ReelcraftProject [^>]*version=\"2\\.0\"")
  message(FATAL_ERROR "${project} is not a ReelcraftProject 2.0 file:\n${text}")
endif()
if(NOT text MATCHES "\"([^\"]*/MOV[^\"/]*\\.mpg)\"")
  message(FATAL_ERROR "${project} names no converted movie:\n${text}")
endif()
set(converted ${CMAKE_MATCH_1})
file(READ ${converted} head LIMIT 5 HEX)
if(NOT head MATCHES "^000001ba[4-7]")
  message(FATAL_ERROR "${converted} is not an MPEG-2 program stream (${head})")
endif()

# The workflow's log: the reload went through the project-loading state and back to editing.
file(STRINGS ${WORK}/runtime/velmora/RLQLOG.txt log ENCODING UTF-16LE)
foreach(line "OnEnter MainStateProjectLoading, Event(550)" "OnEnter MainStateEditing, Event(519)")
  string(FIND "${log}" "${line}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "the log has no \"${line}\"")
  endif()
endforeach()

# The disc image plays the movie as its one title.
if(NOT output MATCHES "\nimage ([^\n]+)\n")
  message(FATAL_ERROR "the tour names no image:\n${output}")
endif()
execute_process(COMMAND ${CHECK} --image ${CMAKE_MATCH_1} ${MOVIE} RESULT_VARIABLE result OUTPUT_VARIABLE checked
  ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the image does not play as made:\n${checked}${errors}")
endif()

# Nothing temporary is left: nothing in the temporary folder (the logs of the workflow and the
# authoring engine are in the runtime folder), no work-folder temporaries, no drive table.
file(GLOB left RELATIVE ${WORK}/tmp ${WORK}/tmp/*)
file(GLOB_RECURSE work RELATIVE ${WORK}/home ${WORK}/home/*)
list(FILTER work INCLUDE REGEX "(^|/)(Temp|cache)(/|$)")
file(GLOB tables ${WORK}/*.drives)
if(left OR work OR tables)
  message(FATAL_ERROR "left behind: ${left} ${work} ${tables}")
endif()
file(REMOVE_RECURSE ${WORK})
