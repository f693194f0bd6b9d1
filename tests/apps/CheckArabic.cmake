# `kitab check` on Arabic stored unshaped: a warning at the JSON path of each such text (a
# scene's label, a catalogue's title), none for shaped text, and no fault (exit 0). With
# -DSHIPPED=1, the shipped content holds no unshaped Arabic at all.
execute_process(COMMAND ${KITAB} check --content ${CONTENT}
                RESULT_VARIABLE _code OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
if(NOT _code EQUAL 0)
  message(FATAL_ERROR "expected exit 0, got ${_code}\n${_out}${_err}")
endif()
set(_warning "holds Arabic that is not shaped in visual order (run scripts/shape-arabic.py)")
if(SHIPPED)
  string(FIND "${_err}" "${_warning}" _at)
  if(NOT _at EQUAL -1)
    message(FATAL_ERROR "the shipped content holds unshaped Arabic "
                        "(/usr/bin/python3 scripts/shape-arabic.py shapes it):\n${_err}")
  endif()
  return()
endif()
foreach(_line
    "warning: scenes/labels.json: /objects/1/children/0/components/2/fields/text: ${_warning}"
    "warning: catalogues/matieres.json: /fields/TopicTitle: ${_warning}")
  string(FIND "${_err}" "${_line}" _at)
  if(_at EQUAL -1)
    message(FATAL_ERROR "missing the warning\n  ${_line}\nin\n${_err}")
  endif()
endforeach()
string(REGEX MATCHALL "not shaped" _all "${_err}")
list(LENGTH _all _count)
if(NOT _count EQUAL 2)
  message(FATAL_ERROR "expected 2 warnings about unshaped Arabic, got ${_count}\n${_err}")
endif()
