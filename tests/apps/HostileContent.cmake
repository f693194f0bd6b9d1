# `kitab check` and `kitab run` on a content folder laid out to trap them: a FIFO where a scene
# should be, a link that leads out of the folder, a default tour that is such a link, and an
# asset name longer than the file system takes. Neither may hang or abort; each trap is a
# fault named by its path in the folder.
set(_root ${WORK}/hostile)
file(REMOVE_RECURSE ${_root})
file(MAKE_DIRECTORY ${_root}/outside ${_root}/content/scenes ${_root}/content/media
     ${_root}/content/tours ${_root}/piped/scenes)
string(REPEAT "a" 300 _long)
file(WRITE ${_root}/content/build.json [[{"scenes": ["fine", "pipe"]}]])
file(WRITE ${_root}/content/scenes/fine.json
     "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Image\", \"fields\": "
     "{\"sprite\": {\"asset\": \"media/${_long}.png\"}}}]}]}")
file(WRITE ${_root}/outside/video.json [[{"type": "VideoClip", "fields": {}}]])
file(WRITE ${_root}/outside/tour.json [[{"steps": []}]])
file(CREATE_LINK ../../outside/video.json ${_root}/content/media/video.json SYMBOLIC)
file(CREATE_LINK ../../outside/tour.json ${_root}/content/tours/default.json SYMBOLIC)
file(WRITE ${_root}/piped/build.json [[{"scenes": ["pipe"]}]])
foreach(_fifo ${_root}/content/scenes/pipe.json ${_root}/piped/scenes/pipe.json)
  execute_process(COMMAND mkfifo ${_fifo} RESULT_VARIABLE _made)
  if(NOT _made EQUAL 0)
    message(FATAL_ERROR "cannot make the FIFO ${_fifo}")
  endif()
endforeach()

function(expect_lines _text)
  foreach(_line ${ARGN})
    string(FIND "${_text}" "${_line}" _at)
    if(_at EQUAL -1)
      message(FATAL_ERROR "missing\n  ${_line}\nin\n${_text}")
    endif()
  endforeach()
endfunction()

execute_process(COMMAND ${KITAB} check --content ${_root}/content TIMEOUT 60
                RESULT_VARIABLE _code OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
if(NOT _code EQUAL 1)
  message(FATAL_ERROR "check: expected exit 1, got ${_code}\n${_out}${_err}")
endif()
expect_lines("${_err}"
  "scenes/pipe.json: is not a regular file"
  "scenes/fine.json: /objects/0/components/0/fields/sprite/asset: asset 'media/${_long}.png' has a name too long for the file system"
  "media/video.json: 'media/video.json' leaves the content folder"
  "tours/default.json: 'tours/default.json' leaves the content folder")
string(FIND "${_err}" "outside" _named_by_target)
if(NOT _named_by_target EQUAL -1)
  message(FATAL_ERROR "check named a file by where its link leads\n${_err}")
endif()

execute_process(COMMAND ${KITAB} run --content ${_root}/content --max-frames 10 TIMEOUT 60
                RESULT_VARIABLE _code OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
if(NOT _code EQUAL 1)
  message(FATAL_ERROR "run: expected exit 1, got ${_code}\n${_out}${_err}")
endif()
expect_lines("${_err}" "tours/default.json: 'tours/default.json' leaves the content folder")

execute_process(COMMAND ${KITAB} run --content ${_root}/piped --max-frames 10 TIMEOUT 60
                RESULT_VARIABLE _code OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
if(NOT _code MATCHES "^[0-9]+$")
  message(FATAL_ERROR "run on a FIFO scene: ${_code}\n${_out}${_err}")
endif()
expect_lines("${_out}${_err}" "scenes/pipe.json: is not a regular file")
