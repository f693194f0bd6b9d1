# `kitab play` where no window can be made (no display server): one line says so, and the tour
# runs headless instead, with --fallback DIR drawn offscreen into DIR/<tour>/ and its sound in
# DIR/sound.wav, all named at the end; where no OpenGL device can be made either, one line more
# and the frames are only recorded. Variables: KITAB, CONTENT, WORK.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/glance.json [=[{"name": "glance", "steps": [{"at": 0.5, "do": "screenshot", "name": "intro"}, {"at": 1.0, "expect": {"activeScene": "intro"}}]}]=])
set(_nodisplay ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=SDL_VIDEODRIVER)
set(_play play --content ${CONTENT} --settings ${WORK}/settings.json --tour ${WORK}/glance.json)

execute_process(COMMAND ${_nodisplay} LIBGL_ALWAYS_SOFTWARE=1 ${KITAB} ${_play} --fallback ${WORK}/drawn
                RESULT_VARIABLE _code OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
if(NOT _code EQUAL 0)
  message(FATAL_ERROR "kitab play without a display failed (${_code}):\n${_out}${_err}")
endif()
string(REGEX MATCHALL "kitab play: no window" _lines "${_out}")
list(LENGTH _lines _count)
if(NOT _count EQUAL 1)
  message(FATAL_ERROR "expected one line saying there is no window:\n${_out}")
endif()
if(_out MATCHES "no OpenGL device")
  message("SKIPPED: no OpenGL device can be made here, so nothing is drawn offscreen:\n${_out}")
  return()
endif()
if(NOT _out MATCHES "drawn offscreen" OR NOT EXISTS ${WORK}/drawn/glance/intro.png
   OR NOT EXISTS ${WORK}/drawn/sound.wav)
  message(FATAL_ERROR "the headless run left no picture or no sound:\n${_out}")
endif()
if(NOT _out MATCHES "to look at and listen to:\n  [^\n]*drawn/glance/intro.png\n  [^\n]*drawn/sound.wav")
  message(FATAL_ERROR "the pictures and the sound are not named at the end:\n${_out}")
endif()

# Mesa finding no driver stands for a machine without OpenGL.
execute_process(COMMAND ${_nodisplay} LIBGL_DRIVERS_PATH=${WORK}/no-drivers ${KITAB} ${_play}
                        --fallback ${WORK}/recorded
                RESULT_VARIABLE _code OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
if(NOT _code EQUAL 0 OR NOT _out MATCHES "kitab play: no window \\([^\n]*\\) and no OpenGL device"
   OR NOT EXISTS ${WORK}/recorded/sound.wav OR EXISTS ${WORK}/recorded/glance)
  message(FATAL_ERROR "without OpenGL the tour should run recorded, with its sound (${_code}):\n${_out}${_err}")
endif()
