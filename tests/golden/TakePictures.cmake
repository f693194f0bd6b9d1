# take_pictures(FOLDER [ARGS...]): runs TOUR at SIZE on CONTENT with --screenshots FOLDER and the
# extra arguments, failing on a failed run. When no OpenGL device can be made, or the device is
# not Mesa's software rasteriser (whose pictures the goldens are), it says "SKIPPED: ..." and
# ends the calling script, so the test reports itself skipped.
macro(take_pictures folder)
  execute_process(COMMAND ${KITAB} run --content ${CONTENT} --tour ${TOUR} --size ${SIZE}
                          --settings ${WORK}/settings.json --screenshots ${folder} ${ARGN}
                  RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
  if(NOT _rc EQUAL 0)
    string(REGEX MATCH "GL: no [^\n]*|built without OpenGL[^\n]*" _nodevice "${_err}")
    if(_nodevice)
      message("SKIPPED: no OpenGL device can be made here: ${_nodevice}")
      return()
    endif()
    message(FATAL_ERROR "kitab run ${ARGN} --screenshots ${folder} failed (${_rc}):\n${_out}\n${_err}")
  endif()
  string(REGEX MATCH "GL: drawing with [^\n]*" _device "${_out}")
  if(NOT _device MATCHES "llvmpipe")
    message("SKIPPED: the golden pictures are Mesa's llvmpipe's; here: '${_device}'")
    return()
  endif()
endmacro()
