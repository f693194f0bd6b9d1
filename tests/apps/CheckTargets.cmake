# `kitab check` on the book pages: a page picture that is no PNG, a page width that is no
# width and a button that is off its page are faults; an image target with no page and a
# virtual button its page does not place are warnings, and a sound page is neither.
set(_root ${WORK}/targets-content)
file(REMOVE_RECURSE ${_root})
file(MAKE_DIRECTORY ${_root}/scenes ${_root}/targets)
file(WRITE ${_root}/build.json [[{"scenes": ["lesson"]}]])
file(WRITE ${_root}/scenes/lesson.json [[{"objects": [
  {"name": "Good", "components": [{"type": "ImageTarget", "fields": {"targetName": "good"}}]},
  {"name": "Broken", "components": [{"type": "ImageTarget", "fields": {"targetName": "broken"}}]},
  {"name": "Missing", "components": [{"type": "ImageTarget"}]},
  {"name": "Pressed", "components": [{"type": "ImageTarget", "fields": {"targetName": "pressed"}}],
   "children": [
     {"name": "Placed", "components": [{"type": "VirtualButton", "fields": {"buttonName": "placed"}}]},
     {"name": "Unplaced", "components": [{"type": "VirtualButton"}]}]}]}]])
file(COPY_FILE ${PAGE} ${_root}/targets/good.png)
file(WRITE ${_root}/targets/good.json [[{"width": 0.21}]])
file(WRITE ${_root}/targets/broken.png "not a picture")
file(WRITE ${_root}/targets/broken.json [[{"width": -1}]])
file(WRITE ${_root}/targets/lonely.json [[{"width": 0.3}]])
file(COPY_FILE ${PAGE} ${_root}/targets/pressed.png)
file(WRITE ${_root}/targets/pressed.json
     [[{"width": 0.21, "buttons": [{"name": "placed", "rect": [0.1, 0.1, 0.2, 0.2]}]}]])
file(COPY_FILE ${PAGE} ${_root}/targets/offpage.png)
file(WRITE ${_root}/targets/offpage.json
     [[{"width": 0.21, "buttons": [{"name": "far", "rect": [0.9, 0.1, 0.2, 0.2]}]}]])

execute_process(COMMAND ${KITAB} check --content ${_root} TIMEOUT 60
                RESULT_VARIABLE _code OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
if(NOT _code EQUAL 1)
  message(FATAL_ERROR "expected exit 1, got ${_code}\n${_out}${_err}")
endif()
foreach(_line
    "targets/broken.png: asset 'targets/broken.png': is not a PNG file"
    "targets/broken.json: /width: a printed width is a positive number of metres"
    "warning: scenes/lesson.json: the image target 'Missing' has no page for a camera to find: there is no targets/Missing.png"
    "warning: targets/lonely.json: is the width of a page with no picture: there is no targets/lonely.png"
    "targets/offpage.json: /buttons/0/rect: is not within the page"
    "warning: scenes/lesson.json: the virtual button 'Unplaced' of the image target 'pressed' cannot be pressed by a camera: targets/pressed.json names no button of that name")
  string(FIND "${_err}" "${_line}" _at)
  if(_at EQUAL -1)
    message(FATAL_ERROR "missing the line\n  ${_line}\nin\n${_err}")
  endif()
endforeach()
foreach(_sound "good" "'Placed'" "'placed'")
  string(FIND "${_err}" "${_sound}" _at)
  if(NOT _at EQUAL -1)
    message(FATAL_ERROR "a sound page or button was reported (${_sound})\n${_err}")
  endif()
endforeach()
string(FIND "${_out}" "1 scenes and 9 assets checked in ${_root}: 3 faults" _at)
if(_at EQUAL -1)
  message(FATAL_ERROR "missing the summary in\n${_out}")
endif()
