# `kitab run --gpu` and `--screenshots`: refused with a message when given wrongly, and, when no
# OpenGL device can be made (forced here by pointing the GL vendor library at nothing), exiting
# 1 with one line saying what was tried and what to install, while the default run, which only
# records, is unaffected. Variables: KITAB, CONTENT, TOURS, WORK, HAS_GL.
file(REMOVE_RECURSE ${WORK})
set(_nodevice ${CMAKE_COMMAND} -E env __EGL_VENDOR_LIBRARY_FILENAMES=${WORK}/none.json)
set(_common --content ${CONTENT} --settings ${WORK}/settings.json --size 160x90)

execute_process(COMMAND ${KITAB} run --screenshots
                RESULT_VARIABLE _code OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
if(NOT _code EQUAL 2 OR NOT _err MATCHES "'--screenshots' needs a value")
  message(FATAL_ERROR "--screenshots without a folder: expected exit 2 and a message, got ${_code}\n${_err}")
endif()

execute_process(COMMAND ${KITAB} run --help RESULT_VARIABLE _code OUTPUT_VARIABLE _out)
foreach(_shown "--gpu" "--screenshots DIR" "end.png")
  string(FIND "${_out}" "${_shown}" _at)
  if(_at EQUAL -1)
    message(FATAL_ERROR "--help does not show ${_shown}:\n${_out}")
  endif()
endforeach()

# A tour's name becomes a folder; one that is not a plain name is refused before anything runs.
execute_process(COMMAND ${_nodevice} ${KITAB} run ${_common} --tour ${TOURS}/misnamed.json
                        --screenshots ${WORK}/shots
                RESULT_VARIABLE _code OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
if(NOT _code EQUAL 1 OR NOT _err MATCHES "the tour's name '../elsewhere' cannot name the screenshots' folder")
  message(FATAL_ERROR "a tour named '../elsewhere': expected exit 1 and a refusal, got ${_code}\n${_err}")
endif()
if(EXISTS ${WORK}/elsewhere OR EXISTS ${WORK}/shots)
  message(FATAL_ERROR "a refused tour name still made a folder")
endif()

if(HAS_GL)
  set(_line "^error: GL: no OpenGL [^\n]* device \\([^\n]+\\); install [^\n]+\n$")
else()
  set(_line "^kitab run: this kitab was built without OpenGL[^\n]*\n$")
endif()
foreach(_asked "--gpu" "--screenshots;${WORK}/shots")
  execute_process(COMMAND ${_nodevice} ${KITAB} run ${_common} --tour ${TOURS}/pictured.json ${_asked}
                  RESULT_VARIABLE _code OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
  if(NOT _code EQUAL 1)
    message(FATAL_ERROR "${_asked} without a device: expected exit 1, got ${_code}\n${_out}${_err}")
  endif()
  if(NOT _err MATCHES "${_line}")
    message(FATAL_ERROR "${_asked} without a device: expected one line saying what was tried and "
                        "what to install, got:\n${_err}")
  endif()
endforeach()

execute_process(COMMAND ${_nodevice} ${KITAB} run ${_common} --tour ${TOURS}/pictured.json
                RESULT_VARIABLE _code OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
if(NOT _code EQUAL 0 OR NOT _out MATCHES "tour 'pictured' passed")
  message(FATAL_ERROR "the default run without a device: expected the tour to pass, got ${_code}\n${_out}${_err}")
endif()
