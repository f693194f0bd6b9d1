# `kitab run --size`: a width and a height are taken, anything else is refused with the
# option named, as the other options are.
execute_process(COMMAND ${KITAB} run --size 720x1280 --help
                RESULT_VARIABLE _code OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
if(NOT _code EQUAL 0)
  message(FATAL_ERROR "--size 720x1280: expected exit 0, got ${_code}\n${_out}${_err}")
endif()
string(FIND "${_out}" "--size WxH" _at)
if(_at EQUAL -1)
  message(FATAL_ERROR "--help does not show --size:\n${_out}")
endif()
foreach(_bad "0x720" "1280" "1280x-1" "axb" "20000x720")
  execute_process(COMMAND ${KITAB} run --size ${_bad}
                  RESULT_VARIABLE _code OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
  if(NOT _code EQUAL 2)
    message(FATAL_ERROR "--size ${_bad}: expected exit 2, got ${_code}\n${_out}${_err}")
  endif()
  string(FIND "${_err}" "kitab run: '${_bad}' is not a valid value for --size" _at)
  if(_at EQUAL -1)
    message(FATAL_ERROR "--size ${_bad}: no message naming the value in\n${_err}")
  endif()
endforeach()
