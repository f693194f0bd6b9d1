# `kitab check` and `kitab run` on tours with steps of the wrong shape: both exit 1 and name
# the file and the JSON path of each bad member; neither quotes the token of a tour cut short
# inside it.
set(_broken
    "/steps/0/expect/is: expects true or false, not a string"
    "/steps/1/mode: expects single or additive, not a whole number"
    "/steps/2/frames: expects a whole number from 1 to 36000, not a string"
    "/steps/3/finger: expects a whole number of 0 or more, not a string"
    "/steps/4/expect/tolerance: expects a number, not a string"
    "/steps/5/mode: expects single or additive, not an object"
    "/steps/6/expect/tolerence: is not a member of the \"tracked\" expectation")
set(_secret "registration-tok")

function(expect_lines what text file)
  foreach(_line IN LISTS _broken)
    string(FIND "${text}" "${file}: ${_line}" _at)
    if(_at EQUAL -1)
      message(FATAL_ERROR "${what}: missing the fault\n  ${file}: ${_line}\nin\n${text}")
    endif()
  endforeach()
endfunction()

function(expect_no_secret what text)
  string(FIND "${text}" "${_secret}" _at)
  if(NOT _at EQUAL -1)
    message(FATAL_ERROR "${what}: the cut tour's token appears in what it printed")
  endif()
endfunction()

execute_process(COMMAND ${KITAB} check --content ${CONTENT}
                RESULT_VARIABLE _code OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
if(NOT _code EQUAL 1)
  message(FATAL_ERROR "check: expected exit 1, got ${_code}\n${_out}${_err}")
endif()
expect_lines("check" "${_err}" "tours/broken_steps.json")
string(FIND "${_err}" "tours/cut_token.json: is not valid JSON" _at)
if(_at EQUAL -1)
  message(FATAL_ERROR "check: the cut tour is not reported in\n${_err}")
endif()
string(FIND "${_err}" "tours/sound.json" _at)
if(NOT _at EQUAL -1)
  message(FATAL_ERROR "check: the sound tour is reported in\n${_err}")
endif()
expect_no_secret("check" "${_out}${_err}")

set(_tour ${CONTENT}/tours/broken_steps.json)
execute_process(COMMAND ${KITAB} run --content ${CONTENT} --tour ${_tour} --settings ${SETTINGS}
                RESULT_VARIABLE _code OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
if(NOT _code EQUAL 1)
  message(FATAL_ERROR "run: expected exit 1, got ${_code}\n${_out}${_err}")
endif()
expect_lines("run" "${_err}" "${_tour}")
# Checked before the first frame: no step was performed.
string(FIND "${_out}" "- tour 'broken_steps' step" _at)
if(NOT _at EQUAL -1)
  message(FATAL_ERROR "run: steps were performed before the tour was checked\n${_out}")
endif()

execute_process(COMMAND ${KITAB} run --content ${CONTENT} --tour ${CONTENT}/tours/cut_token.json
                        --settings ${SETTINGS}
                RESULT_VARIABLE _code OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
if(NOT _code EQUAL 1)
  message(FATAL_ERROR "run of the cut tour: expected exit 1, got ${_code}\n${_out}${_err}")
endif()
string(FIND "${_err}" "cut_token.json: is not valid JSON" _at)
if(_at EQUAL -1)
  message(FATAL_ERROR "run of the cut tour: no fault in\n${_err}")
endif()
expect_no_secret("run of the cut tour" "${_out}${_err}")
