# `kitab track` over made-up camera frames of printed pages: one JSON object a frame, with each
# page seen where it truly is, then a summary; the table without --json; and the faults.
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${FRAMES} write ${WORK} RESULT_VARIABLE _code)
if(NOT _code EQUAL 0)
  message(FATAL_ERROR "track_frames write exited ${_code}")
endif()
set(ENV{XDG_CACHE_HOME} ${WORK}/cache)
execute_process(COMMAND ${KITAB} track --targets ${WORK}/targets --frames ${WORK}/frames --json
                        --threads 2
                RESULT_VARIABLE _code OUTPUT_FILE ${WORK}/out.jsonl ERROR_VARIABLE _err)
if(NOT _code EQUAL 0)
  message(FATAL_ERROR "kitab track --json exited ${_code}\n${_err}")
endif()
execute_process(COMMAND ${FRAMES} check ${WORK} ${WORK}/out.jsonl RESULT_VARIABLE _code)
if(NOT _code EQUAL 0)
  file(READ ${WORK}/out.jsonl _out)
  message(FATAL_ERROR "kitab track --json printed what the frames do not hold:\n${_out}")
endif()
# The second run reads the descriptions cached by the first.
file(GLOB _cached ${WORK}/cache/kitab/targets/*)
list(LENGTH _cached _count)
if(NOT _count EQUAL 2)
  message(FATAL_ERROR "expected the two targets cached, found: ${_cached}")
endif()
execute_process(COMMAND ${KITAB} track --targets ${WORK}/targets --frames ${WORK}/frames --stills
                RESULT_VARIABLE _code OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
if(NOT _code EQUAL 0 OR NOT _out MATCHES "6 frames from folder frames" OR
   NOT _out MATCHES "page-a: in [0-9]+ of 6 frames")
  message(FATAL_ERROR "kitab track --stills exited ${_code}:\n${_out}${_err}")
endif()

file(MAKE_DIRECTORY ${WORK}/empty)
# Each case: the arguments (comma between), the exit status, what standard error says.
foreach(_case
        "--targets,${WORK}/missing,--frames,${WORK}/frames@1@kitab track: no targets folder"
        "--targets,${WORK}/empty,--frames,${WORK}/frames@1@kitab track: no page in"
        "--targets,${WORK}/targets,--frames,${WORK}/none@1@kitab track: no camera, video or folder at"
        "--targets,${WORK}/targets@2@both --targets DIR and --frames DIR|FILE are needed"
        "--targets,${WORK}/targets,--frames,${WORK}/frames,--threads,0@2@not a valid value for --threads"
        "--frames@2@'--frames' needs a value")
  string(REPLACE "@" ";" _parts "${_case}")
  list(GET _parts 0 _args)
  list(GET _parts 1 _expected)
  list(GET _parts 2 _message)
  string(REPLACE "," ";" _args "${_args}")
  execute_process(COMMAND ${KITAB} track ${_args}
                  RESULT_VARIABLE _code OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
  string(FIND "${_err}" "${_message}" _at)
  if(NOT _code EQUAL _expected OR _at EQUAL -1)
    message(FATAL_ERROR "kitab track ${_args}: expected exit ${_expected} and '${_message}', "
                        "got ${_code}:\n${_out}${_err}")
  endif()
endforeach()
