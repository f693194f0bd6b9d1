# `kitab run --camera`: the made-up frames of printed pages recognised in lockstep, beside the
# tour's own finds (the tour expects both); and a camera that cannot be had is one line, the
# run going on without it.
file(REMOVE_RECURSE ${WORK})
file(COPY ${CONTENT}/ DESTINATION ${WORK}/content)
execute_process(COMMAND ${FRAMES} write ${WORK}/made RESULT_VARIABLE _code)
if(NOT _code EQUAL 0)
  message(FATAL_ERROR "track_frames write exited ${_code}")
endif()
file(COPY ${WORK}/made/targets DESTINATION ${WORK}/content)
file(WRITE ${WORK}/camera.json
     [[{"width": 1280, "height": 960, "fx": 1108.5, "fy": 1108.5, "cx": 640, "cy": 480}]])
set(ENV{XDG_CACHE_HOME} ${WORK}/cache)
set(_run ${KITAB} run --settings ${WORK}/settings.json)

execute_process(COMMAND ${_run} --content ${WORK}/content --tour ${WORK}/content/tours/camera.json
                        --camera ${WORK}/made/frames --calibration ${WORK}/camera.json
                RESULT_VARIABLE _code OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
if(NOT _code EQUAL 0 OR NOT _out MATCHES "tour 'camera' passed" OR
   NOT _out MATCHES "camera: looking for 2 pages in folder frames" OR
   NOT _out MATCHES "camera: the frames of folder frames have ended")
  message(FATAL_ERROR "the camera's tour exited ${_code}:\n${_out}${_err}")
endif()

# Without a display, kitab play runs the tour headless with the same camera options.
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
                        --unset=SDL_VIDEODRIVER
                        ${KITAB} play --settings ${WORK}/settings.json --content ${WORK}/content
                        --tour ${WORK}/content/tours/camera.json --camera ${WORK}/made/frames
                        --calibration ${WORK}/camera.json
                RESULT_VARIABLE _code OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
if(NOT _code EQUAL 0 OR NOT _out MATCHES "kitab play: no window" OR
   NOT _out MATCHES "tour 'camera' passed")
  message(FATAL_ERROR "kitab play's headless camera tour exited ${_code}:\n${_out}${_err}")
endif()

set(_waits "; the lessons wait for a page as they do without a camera")
foreach(_case
        "${WORK}/content@${WORK}/missing@no camera, video or folder at ${WORK}/missing"
        "${CONTENT}@${WORK}/made/frames@no targets folder ${CONTENT}/targets"
        "${WORK}/content@${WORK}/made/targets/page-a.json@the video ${WORK}/made/targets/page-a.json cannot be read")
  string(REPLACE "@" ";" _parts "${_case}")
  list(GET _parts 0 _content)
  list(GET _parts 1 _camera)
  list(GET _parts 2 _why)
  execute_process(COMMAND ${_run} --content ${_content} --camera ${_camera} --max-frames 3
                  RESULT_VARIABLE _code OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
  if(NOT _code EQUAL 0 OR NOT _err STREQUAL "kitab run: no camera (${_why})${_waits}\n")
    message(FATAL_ERROR "--camera ${_camera}: expected exit 0 and one line, got ${_code}:\n"
                        "${_out}${_err}")
  endif()
endforeach()

execute_process(COMMAND ${_run} --content ${WORK}/content --camera ""
                RESULT_VARIABLE _code OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
if(NOT _code EQUAL 2 OR NOT _err MATCHES "'' is not a valid value for --camera")
  message(FATAL_ERROR "--camera '': expected exit 2, got ${_code}:\n${_out}${_err}")
endif()
