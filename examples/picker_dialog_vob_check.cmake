# Runs picker_dialog's DVD title picker over a small DVD that FFmpeg and dvdauthor make: it opens on
# the drive of the last tree path, answers "QueryCancelAutoPlay" with 1 and lists the disc's titles;
# OK on one gives result 1 and the drive as the media. Then the disc arrives in the chosen drive while
# the picker is open, which reloads it.
# -DDIALOG=<picker_dialog> -DWORK=<scratch folder>
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/c ${WORK}/empty)
include(${CMAKE_CURRENT_LIST_DIR}/SmallDvd.cmake)
small_dvd(${WORK} ${WORK}/disc)

function(run_dialog name)
  execute_process(COMMAND ${DIALOG} --vob ${ARGN} WORKING_DIRECTORY ${WORK}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "picker_dialog (${name}) ended with ${status}:\n${out}\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

# Two optical drives; the last tree path names E:, which holds the disc.
run_dialog(titles --drive C:=${WORK}/c,fixed --drive D:=${WORK}/empty,cdrom --drive E:=${WORK}/disc,cdrom,label=SMALLDVD
           --start vob:///E:/ --autoplay --select vob:///E:/01_0000 --press ok --snapshot ${WORK}/vob_dialog.png)
if(NOT out MATCHES "autoplay 1\nresult 1\nselected vob:///E:/01_0000\n.*media vob:///E:/\n")
  message(FATAL_ERROR "the titles of E::\n${out}")
endif()
if(NOT EXISTS ${WORK}/vob_dialog.png)
  message(FATAL_ERROR "no picture of the title picker")
endif()

# E: is empty when the picker opens; the disc arrives while it is open and its titles come.
run_dialog(arrival --drive C:=${WORK}/c,fixed --drive E:=,cdrom --start vob:///E:/
           --insert E:=${WORK}/disc,cdrom,label=SMALLDVD --select vob:///E:/00_0000 --press ok)
if(NOT out MATCHES "result 1\nselected vob:///E:/00_0000\n.*media vob:///E:/\n")
  message(FATAL_ERROR "the disc that arrived:\n${out}")
endif()
