# `kitab check` on the book pages: a page picture that is no PNG and a page width that is no
# width are faults; an image target with no page is a warning, and a sound page is neither.
set(_root ${WORK}/targets-content)
file(REMOVE_RECURSE ${_root})
file(MAKE_DIRECTORY ${_root}/scenes ${_root}/targets)
file(WRITE ${_root}/build.json [[{"scenes": ["lesson"]}]])
file(WRITE ${_root}/scenes/lesson.json [[{"objects": [
  {"name": "Good", "components": [{"type": "ImageTarget", "fields": {"targetName": "good"}}]},
  {"name": "Broken", "components": [{"type": "ImageTarget", "fields": {"targetName": "broken"}}]},
  {"name": "Missing", "components": [{"type": "ImageTarget"}]}]}]])
file(COPY_FILE ${PAGE} ${_root}/targets/good.png)
file(WRITE ${_root}/targets/good.json [[{"width": 0.21}]])
file(WRITE ${_root}/targets/broken.png "not a picture")
file(WRITE ${_root}/targets/broken.json [[{"width": -1}]])
file(WRITE ${_root}/targets/lonely.json [[{"width": 0.3}]])

execute_process(COMMAND ${KITAB} check --content ${_root} TIMEOUT 60
                RESULT_VARIABLE _code OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
if(NOT _code EQUAL 1)
  message(FATAL_ERROR "expected exit 1, got ${_code}\n${_out}${_err}")
endif()
foreach(_line
    "targets/broken.png: asset 'targets/broken.png': is not a PNG file"
    "targets/broken.json: /width: a printed width is a positive number of metres"
    "warning: scenes/lesson.json: the image target 'Missing' has no page for a camera to find: there is no targets/Missing.png"
    "warning: targets/lonely.json: is the width of a page with no picture: there is no targets/lonely.png")
  string(FIND "${_err}" "${_line}" _at)
  if(_at EQUAL -1)
    message(FATAL_ERROR "missing the line\n  ${_line}\nin\n${_err}")
  endif()
endforeach()
string(FIND "${_err}" "good" _good)
if(NOT _good EQUAL -1)
  message(FATAL_ERROR "a sound page was reported\n${_err}")
endif()
string(FIND "${_out}" "1 scenes and 5 assets checked in ${_root}: 2 faults" _at)
if(_at EQUAL -1)
  message(FATAL_ERROR "missing the summary in\n${_out}")
endif()
