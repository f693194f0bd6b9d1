# The AR camera sequence made from the shipped pages: its shape checked, its truth read back by
# `corners`, and the check shown to catch truth that does not match the frames.
# Variables: FRAMES, CONTENT, WORK.
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${FRAMES} ar ${CONTENT}/targets ${WORK} RESULT_VARIABLE _code
                ERROR_VARIABLE _err)
if(NOT _code EQUAL 0)
  message(FATAL_ERROR "track_frames ar exited ${_code}:\n${_err}")
endif()
execute_process(COMMAND ${FRAMES} check-ar ${WORK} ${CONTENT}/targets RESULT_VARIABLE _code
                OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
if(NOT _code EQUAL 0 OR NOT _out MATCHES "260 frames, 30 with the hand")
  message(FATAL_ERROR "check-ar exited ${_code}:\n${_out}${_err}")
endif()

# corners: a page in view, one out of view, a frame that is not there.
foreach(_case "frame-0050.png;ar_coeur;0" "frame-0170.png;ar_poumons;0"
              "frame-0005.png;ar_coeur;1" "frame-0120.png;ar_poumons;1"
              "frame-9999.png;ar_coeur;2")
  list(GET _case 0 _frame)
  list(GET _case 1 _page)
  list(GET _case 2 _want)
  execute_process(COMMAND ${FRAMES} corners ${WORK} ${_frame} ${_page} RESULT_VARIABLE _code
                  OUTPUT_VARIABLE _out ERROR_QUIET)
  if(NOT _code EQUAL _want)
    message(FATAL_ERROR "corners ${_frame} ${_page} exited ${_code}, not ${_want}")
  endif()
  if(_want EQUAL 0)
    string(JSON _n LENGTH "${_out}")
    string(JSON _x GET "${_out}" 2 0)
    if(NOT _n EQUAL 4 OR _x LESS 300 OR _x GREATER 640)
      message(FATAL_ERROR "corners ${_frame} ${_page} printed ${_out}")
    endif()
  endif()
endforeach()

# Truth that does not fit the frames fails the check: a page moved, the hand in the wrong frames.
file(READ ${WORK}/truth.json _truth)
file(COPY_FILE ${WORK}/truth.json ${WORK}/truth.good)
string(JSON _shifted SET "${_truth}" 63 pages ar_coeur 0 0 100)
string(JSON _handless SET "${_truth}" 170 hand false)
foreach(_bad _shifted _handless)
  file(WRITE ${WORK}/truth.json "${${_bad}}")
  execute_process(COMMAND ${FRAMES} check-ar ${WORK} ${CONTENT}/targets RESULT_VARIABLE _code
                  OUTPUT_QUIET ERROR_QUIET)
  if(NOT _code EQUAL 1)
    message(FATAL_ERROR "check-ar passed truth ${_bad} (${_code})")
  endif()
endforeach()
file(COPY_FILE ${WORK}/truth.good ${WORK}/truth.json)
