# `kitab run --screenshots DIR`: a tour's screenshot step writes DIR/<tour>/<name>.png of the
# screen's size, tagged sRGB, and nothing else; a tour without such steps writes end.png.
# Reports itself skipped when no OpenGL device can be made. Variables: KITAB, CONTENT, TOURS,
# WORK.
file(REMOVE_RECURSE ${WORK})
set(_common --content ${CONTENT} --settings ${WORK}/settings.json --size 160x90
            --screenshots ${WORK}/shots)

# Width, height and whether the PNG holds an sRGB chunk.
function(check_png file width height)
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "no picture ${file}")
  endif()
  file(READ ${file} _head LIMIT 24 HEX)
  string(SUBSTRING "${_head}" 24 8 _type)
  string(SUBSTRING "${_head}" 32 8 _w)
  string(SUBSTRING "${_head}" 40 8 _h)
  math(EXPR _w "0x${_w}")
  math(EXPR _h "0x${_h}")
  if(NOT _type STREQUAL "49484452" OR NOT _w EQUAL ${width} OR NOT _h EQUAL ${height})
    message(FATAL_ERROR "${file}: expected a ${width}x${height} PNG, found ${_w}x${_h} (${_head})")
  endif()
  file(READ ${file} _all HEX)
  string(FIND "${_all}" "73524742" _srgb)
  if(_srgb EQUAL -1)
    message(FATAL_ERROR "${file}: no sRGB chunk")
  endif()
endfunction()

foreach(_tour pictured plain)
  execute_process(COMMAND ${KITAB} run ${_common} --tour ${TOURS}/${_tour}.json
                  RESULT_VARIABLE _code OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
  if(_err MATCHES "GL: no [^\n]*|built without OpenGL[^\n]*")
    message("SKIPPED: no OpenGL device can be made here: ${CMAKE_MATCH_0}")
    return()
  endif()
  if(NOT _code EQUAL 0)
    message(FATAL_ERROR "--screenshots with ${_tour}: exit ${_code}\n${_out}${_err}")
  endif()
endforeach()

check_png(${WORK}/shots/pictured/first.png 160 90)
check_png(${WORK}/shots/plain/end.png 160 90)
file(GLOB _pictured RELATIVE ${WORK}/shots ${WORK}/shots/*/*)
list(SORT _pictured)
if(NOT _pictured STREQUAL "pictured/first.png;plain/end.png")
  message(FATAL_ERROR "expected pictured/first.png and plain/end.png only, found: ${_pictured}")
endif()
