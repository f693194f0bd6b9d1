# `kitab check` on content with known faults: exit 1, and each fault on a line of its own.
execute_process(COMMAND ${KITAB} check --content ${CONTENT}
                RESULT_VARIABLE _code OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
if(NOT _code EQUAL 1)
  message(FATAL_ERROR "expected exit 1, got ${_code}\n${_out}${_err}")
endif()
foreach(_line
    "scenes/broken.json: /objects/0/components/0/type: unknown component type 'Nothing'"
    "scenes/broken.json: /objects/0/components/1/fields/text: expects a string, not a whole number"
    "scenes/broken.json: /objects/1/model/asset: there is no asset 'models/lost.glb'"
    "scenes/broken.json: /objects/2/model/asset: asset 'models/sans_image.gltf': /images/0: image 'absent.png': there is no such file"
    "scenes/escape.json: /objects/0/components/0/fields/sprite/asset: '../../secret.json' leaves the content folder"
    "tours/bad.json: /steps/0: a step has either \"do\" (an input) or \"expect\" (an expectation)"
    "catalogues/lost.json: /fields/Topics/2/Scene/m_SceneName: names the scene 'nowhere', which is not in the content")
  string(FIND "${_err}" "${_line}" _at)
  if(_at EQUAL -1)
    message(FATAL_ERROR "missing the fault\n  ${_line}\nin\n${_err}")
  endif()
endforeach()
# Named by a scene and checked as an asset, the catalogue is still reported once; its other
# topics (a scene of the content, none) are sound.
string(REGEX MATCHALL "catalogues/lost.json" _lost "${_err}")
list(LENGTH _lost _count)
if(NOT _count EQUAL 1)
  message(FATAL_ERROR "expected one fault in catalogues/lost.json, got ${_count}\n${_err}")
endif()
string(FIND "${_out}" "4 scenes and 2 assets checked" _at)
if(_at EQUAL -1)
  message(FATAL_ERROR "missing the summary in\n${_out}")
endif()
