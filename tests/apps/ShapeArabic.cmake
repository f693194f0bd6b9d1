# scripts/shape-arabic.py on a copy of a content folder: --check lists the unshaped texts and
# changes nothing; a run shapes exactly those string literals and keeps every other byte of the
# files; a second run changes nothing; `kitab check` then finds nothing unshaped. A string it
# cannot shape safely (rich-text tags around Arabic, vowel marks) is refused and left as it was.
set(_work ${WORK}/shape-arabic)
file(REMOVE_RECURSE ${_work})
file(COPY ${CONTENT}/ DESTINATION ${_work}/content)
set(_scene ${_work}/content/scenes/labels.json)
set(_catalogue ${_work}/content/catalogues/matieres.json)
file(READ ${_scene} _scene_before)
file(READ ${_catalogue} _catalogue_before)

function(shape expected_code)
  execute_process(COMMAND ${PYTHON} ${SCRIPT} ${ARGN}
                  RESULT_VARIABLE _code OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
  if(NOT _code EQUAL ${expected_code})
    message(FATAL_ERROR "shape-arabic.py ${ARGN}: expected exit ${expected_code}, got ${_code}\n"
                        "${_out}${_err}")
  endif()
  set(_out "${_out}" PARENT_SCOPE)
  set(_err "${_err}" PARENT_SCOPE)
endfunction()

function(expect_file path wanted)
  file(READ ${path} _actual)
  if(NOT _actual STREQUAL wanted)
    message(FATAL_ERROR "${path} is not as expected; it holds\n${_actual}\ninstead of\n${wanted}")
  endif()
endfunction()

shape(1 --check ${_work}/content)
foreach(_line "scenes/labels.json: /objects/1/children/0/components/2/fields/text: "
              "catalogues/matieres.json: /fields/TopicTitle: ")
  string(FIND "${_out}" "${_line}" _at)
  if(_at EQUAL -1)
    message(FATAL_ERROR "--check did not list\n  ${_line}\nin\n${_out}")
  endif()
endforeach()
expect_file(${_scene} "${_scene_before}")
expect_file(${_catalogue} "${_catalogue_before}")

# Shaped by hand: each letter's form from its neighbours, the Arabic run reversed, the French
# first as it was written.
string(REPLACE [["Commencer  ابدأ"]] [["Commencer  \uFE83\uFEAA\uFE91\uFE8D"]]
       _scene_after "${_scene_before}")
string(REPLACE [["العلوم"]] [["\uFEE1\uFEEE\uFEE0\uFECC\uFEDF\uFE8D"]]
       _catalogue_after "${_catalogue_before}")
shape(0 ${_work}/content)
expect_file(${_scene} "${_scene_after}")
expect_file(${_catalogue} "${_catalogue_after}")
shape(0 ${_work}/content)
expect_file(${_scene} "${_scene_after}")
shape(0 --check ${_work}/content)

execute_process(COMMAND ${KITAB} check --content ${_work}/content
                RESULT_VARIABLE _code OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
string(FIND "${_err}" "not shaped" _at)
if(NOT _code EQUAL 0 OR NOT _at EQUAL -1)
  message(FATAL_ERROR "kitab check after shaping (exit ${_code}):\n${_out}${_err}")
endif()

# Refused: each file named with the fault it reports.
foreach(_case "tagged|{\"text\": \"<b>مرحبا</b>\"}|/text: holds rich-text tags beside Arabic"
              "vowelled|{\"text\": \"مَرْحَبًا\"}|/text: holds vowel marks")
  string(REPLACE "|" ";" _case "${_case}")
  list(GET _case 0 _name)
  list(GET _case 1 _text)
  list(GET _case 2 _fault)
  file(WRITE ${_work}/${_name}.json "${_text}")
  shape(2 ${_work}/${_name}.json)
  string(FIND "${_err}" "${_fault}" _at)
  if(_at EQUAL -1)
    message(FATAL_ERROR "${_name}.json was not refused with '${_fault}':\n${_out}${_err}")
  endif()
  expect_file(${_work}/${_name}.json "${_text}")
endforeach()
