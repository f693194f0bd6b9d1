# The AR lesson live in a window (kitab play under Xvfb) from a camera: a folder of frames
# handed out at its own rate and recognised on a thread of its own, as a camera's would be. The
# heart's page held in view is found and its level loads; the window's view is pictured.
# Variables: XVFB_RUN, KITAB, FRAMES, CONTENT, TOUR, WORK.
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${FRAMES} lesson ${CONTENT}/targets/ar_coeur.png ${WORK}/frames 10 300 0
                RESULT_VARIABLE _code)
if(NOT _code EQUAL 0)
  message(FATAL_ERROR "track_frames lesson exited ${_code}")
endif()
set(ENV{XDG_CACHE_HOME} ${WORK}/cache)
execute_process(COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x720x24"
                        ${KITAB} play --content ${CONTENT} --tour ${TOUR} --size 1280x720
                        --settings ${WORK}/settings.json --camera ${WORK}/frames
                        --screenshots ${WORK}/shots
                RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
string(REGEX MATCH "kitab play: no window[^\n]*" _nowindow "${_out}")
if(_nowindow)
  message("SKIPPED: ${_nowindow}")
  return()
endif()
if(NOT _rc EQUAL 0 OR NOT _out MATCHES "tour 'ar_live' passed")
  message(FATAL_ERROR "the AR lesson did not follow the camera in the window (${_rc}):\n${_out}${_err}")
endif()
if(NOT EXISTS ${WORK}/shots/ar_live/live.png)
  message(FATAL_ERROR "the window's view was not pictured")
endif()
