# The hub played live in a window (kitab play --tour) under Xvfb: its input reaches the window
# as SDL events, and the pictures read back from the window match the offscreen goldens, the
# one in the middle of the book's opening too (a tour steps the frames a headless run steps).
# Then the mouse alone takes the hub to a lesson, back with Home, and out with Quitter.
# Variables: XVFB_RUN, KITAB, COMPARE, CONTENT, TOUR, MOUSE_TOUR, GOLDEN, WORK.
include(${CMAKE_CURRENT_LIST_DIR}/ComparePictures.cmake)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x720x24"
                        ${KITAB} play --content ${CONTENT} --tour ${TOUR} --size 1280x720
                        --settings ${WORK}/settings.json --screenshots ${WORK}
                RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
string(REGEX MATCH "kitab play: no window[^\n]*" _nowindow "${_out}")
if(_nowindow)
  message("SKIPPED: ${_nowindow}")
  return()
endif()
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "kitab play --tour failed (${_rc}):\n${_out}\n${_err}")
endif()
string(REGEX MATCH "GL: drawing with [^\n]*" _device "${_out}")
if(NOT _device MATCHES "SDL window")
  message(FATAL_ERROR "kitab play drew elsewhere than in a window: '${_device}'")
endif()
if(NOT _device MATCHES "llvmpipe")
  message("SKIPPED: the golden pictures are Mesa's llvmpipe's; here: '${_device}'")
  return()
endif()
if(NOT _out MATCHES "tour 'interface_hub' passed")
  message(FATAL_ERROR "the tour did not pass in the window:\n${_out}\n${_err}")
endif()
compare_pictures(${GOLDEN} ${WORK}/interface_hub ${WORK} "the window's pictures"
                 hub catalogue opening loading)

execute_process(COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x720x24"
                        ${KITAB} play --content ${CONTENT} --tour ${MOUSE_TOUR} --size 1280x720
                        --settings ${WORK}/mouse-settings.json
                RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
if(NOT _rc EQUAL 0 OR NOT _out MATCHES "tour 'hub_mouse' passed; the application quit")
  message(FATAL_ERROR "the mouse did not take the hub to a lesson and out (${_rc}):\n${_out}\n${_err}")
endif()
