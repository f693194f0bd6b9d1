# The whole road from camera frames alone: in the AR lesson, the heart's printed page comes into
# view among clutter, is recognised, its target stands on it in front of the AR camera and its
# level loads; the page leaves, and after a few frames without it the page is lost and the
# level goes. Variables: KITAB, FRAMES, CONTENT, TOUR, WORK.
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${FRAMES} lesson ${CONTENT}/targets/ar_coeur.png ${WORK}/frames 20 40 30
                RESULT_VARIABLE _code)
if(NOT _code EQUAL 0)
  message(FATAL_ERROR "track_frames lesson exited ${_code}")
endif()
set(ENV{XDG_CACHE_HOME} ${WORK}/cache)
execute_process(COMMAND ${KITAB} run --content ${CONTENT} --settings ${WORK}/settings.json
                        --tour ${TOUR} --camera ${WORK}/frames
                RESULT_VARIABLE _code OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
if(NOT _code EQUAL 0 OR NOT _out MATCHES "tour 'ar_coeur_camera' passed")
  message(FATAL_ERROR "the AR lesson did not follow the camera (${_code}):\n${_out}${_err}")
endif()
