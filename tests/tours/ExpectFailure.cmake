# Runs a tour that must fail: exit 1, and the failure line its "failure" member gives.
file(READ ${TOUR} _text)
string(JSON _expected GET ${_text} failure)
execute_process(COMMAND ${KITAB} run --content ${CONTENT} --tour ${TOUR} --settings ${SETTINGS}
                RESULT_VARIABLE _code OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
if(NOT _code EQUAL 1)
  message(FATAL_ERROR "expected exit 1, got ${_code}\n${_out}${_err}")
endif()
string(FIND "${_err}" "${_expected}" _at)
if(_at EQUAL -1)
  message(FATAL_ERROR "expected the line\n  ${_expected}\nbut the run said\n${_err}")
endif()
