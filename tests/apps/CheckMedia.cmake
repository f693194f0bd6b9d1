# `kitab check` on sounds and pictures that are missing, unreadable or broken: each is a fault
# named by its path in the content folder, a sound file that decodes is none.
set(_root ${WORK}/media-content)
file(REMOVE_RECURSE ${_root})
file(MAKE_DIRECTORY ${_root}/scenes ${_root}/sounds ${_root}/pictures)
file(WRITE ${_root}/build.json [[{"scenes": ["lesson"]}]])
file(WRITE ${_root}/scenes/lesson.json [[{"objects": [{"name": "Speaker", "components": [
  {"type": "AudioSource", "fields": {"clip": {"asset": "sounds/missing.ogg"}}},
  {"type": "AudioSource", "fields": {"clip": {"asset": "sounds/good.ogg"}}},
  {"type": "AudioSource", "fields": {"clip": {"asset": "sounds/gone.wav"}}},
  {"type": "Image", "fields": {"sprite": {"asset": "pictures/absent.png"}}}]}]}]])
file(WRITE ${_root}/sounds/broken.wav "this is plain text, not a sound")
file(WRITE ${_root}/sounds/broken.ogg "not a sound")
file(WRITE ${_root}/pictures/broken.png "not a picture")
file(COPY_FILE ${FIXTURES}/stereo.ogg ${_root}/sounds/good.ogg)
execute_process(COMMAND head -c 1000 ${FIXTURES}/stereo.ogg OUTPUT_FILE ${_root}/sounds/cut.ogg)
foreach(_fifo ${_root}/sounds/pipe.ogg ${_root}/pictures/pipe.png)
  execute_process(COMMAND mkfifo ${_fifo} RESULT_VARIABLE _made)
  if(NOT _made EQUAL 0)
    message(FATAL_ERROR "cannot make the FIFO ${_fifo}")
  endif()
endforeach()

execute_process(COMMAND ${KITAB} check --content ${_root} TIMEOUT 60
                RESULT_VARIABLE _code OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
if(NOT _code EQUAL 1)
  message(FATAL_ERROR "expected exit 1, got ${_code}\n${_out}${_err}")
endif()
foreach(_line
    "scenes/lesson.json: /objects/0/components/0/fields/clip/asset: there is no asset 'sounds/missing.ogg'"
    "scenes/lesson.json: /objects/0/components/2/fields/clip/asset: there is no asset 'sounds/gone.wav'"
    "scenes/lesson.json: /objects/0/components/3/fields/sprite/asset: there is no asset 'pictures/absent.png'"
    "sounds/pipe.ogg: asset 'sounds/pipe.ogg' is not a regular file"
    "pictures/pipe.png: asset 'pictures/pipe.png' is not a regular file"
    "sounds/broken.wav: asset 'sounds/broken.wav': not a RIFF/WAVE file"
    "sounds/broken.ogg: asset 'sounds/broken.ogg': not an Ogg file"
    "sounds/cut.ogg: asset 'sounds/cut.ogg': truncated: the last page is cut short"
    "pictures/broken.png: asset 'pictures/broken.png': is not a PNG file")
  string(FIND "${_err}" "${_line}" _at)
  if(_at EQUAL -1)
    message(FATAL_ERROR "missing the fault\n  ${_line}\nin\n${_err}")
  endif()
endforeach()
string(FIND "${_err}" "good.ogg" _good)
if(NOT _good EQUAL -1)
  message(FATAL_ERROR "a sound that decodes was reported\n${_err}")
endif()
string(FIND "${_out}" "1 scenes and 7 assets checked in ${_root}: 9 faults" _at)
if(_at EQUAL -1)
  message(FATAL_ERROR "missing the summary in\n${_out}")
endif()
