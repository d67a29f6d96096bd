# Runs picker_dialog over two scratch drives: two files and OK (Enter before it changes nothing), the
# caption's close button, a saved rectangle fitted to the 1280-wide screen, a modeless OK, the drag
# data of two files under policy 0x01 and none under 0, drops by folder, drive and keys, and a picture
# of the dialog (kept in WORK for a person to look at).
# -DDIALOG=<picker_dialog> -DWORK=<scratch folder>
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/c/box ${WORK}/c/other ${WORK}/d)
file(WRITE ${WORK}/c/box/a.jpg "a")
file(WRITE ${WORK}/c/box/b.jpg "bb")
file(WRITE ${WORK}/c/other/o.jpg "o")
file(WRITE ${WORK}/d/d.jpg "d")
set(drives --drive C:=${WORK}/c,fixed --drive D:=${WORK}/d,removable --start file:///C:/box/)

function(run_dialog name)
  execute_process(COMMAND ${DIALOG} ${drives} ${ARGN} WORKING_DIRECTORY ${WORK}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "picker_dialog (${name}) ended with ${status}:\n${out}\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

function(expect name pattern)
  if(NOT out MATCHES "${pattern}")
    message(FATAL_ERROR "${name}:\n${out}")
  endif()
endfunction()

run_dialog(ok --select a.jpg --select b.jpg --key enter --press ok --snapshot ${WORK}/picker_dialog.png)
expect("two files and OK" "result 1\nselected expl:///sn:Computer/C:/box/a.jpg\nselected expl:///sn:Computer/C:/box/b.jpg\ntree expl:///sn:Computer/C:/box/\n")
if(NOT EXISTS ${WORK}/picker_dialog.png)
  message(FATAL_ERROR "no picture of the dialog")
endif()

# Enter with a choice made leaves the picker open: the Cancel after it ends it.
run_dialog(enter --select a.jpg --key enter --press cancel)
expect("Enter never closes" "result 2\n")

run_dialog(close --press close)
expect("the caption's close button cancels" "result 2\ntree none\n")

run_dialog(rect --rect 900,100,1900,700 --press cancel)
expect("the rectangle fitted to the screen" "result 2\ntree none\nrect 280 100 1280 700\n")

run_dialog(modeless --modeless --select b.jpg --press ok)
expect("a modeless OK" "^message ContentsSelectedOK\nexists 0\nresult 0\nselected expl:///sn:Computer/C:/box/b.jpg\n")

run_dialog(drag --policy 01 --select a.jpg --select b.jpg --drag --press cancel)
expect("the drag of two files: CF_HDROP" "format 15 14000000900100009001000001000000010000004300")
expect("the drag of two files: the ID lists" "format Shell IDList Array 0200000010000000130000")

run_dialog(nodrag --policy 0 --select a.jpg --drag --press cancel)
expect("policy 0 drags nothing" "^drag none\n")

run_dialog(drops --policy 01 --drop 0 C:\\box\\a.jpg --drop 0 C:\\other\\o.jpg --drop 0 D:\\d.jpg
           --drop ctrl D:\\d.jpg --drop shift D:\\d.jpg --press cancel)
expect("drops by folder, drive and keys" "^effect 0\neffect 2\neffect 1\neffect 1\neffect 2\n")
if(NOT EXISTS ${WORK}/c/box/o.jpg OR EXISTS ${WORK}/c/other/o.jpg OR NOT EXISTS ${WORK}/c/box/d.jpg)
  message(FATAL_ERROR "the dropped files did not reach the list's folder")
endif()
