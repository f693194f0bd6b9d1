# `track_frames onpage` over screenshots made from the AR sequence (left by ArFrames.cmake in
# SEQUENCE): the frame filled into 1280x720 with a red disc on the page passes; off the page,
# across its edge, or nothing drawn fails; a bar in the top band is left out unless the band
# is; bad arguments are told apart. Variables: FRAMES, SEQUENCE, WORK.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
# screen, frame, page, onpage options (| between words, - for none), exit wanted.
set(_cases
    "inside,frame-0050.png,ar_coeur,-,0"
    "inside,frame-0200.png,ar_poumons,-,0"
    "outside,frame-0050.png,ar_coeur,-,1"
    "edge,frame-0050.png,ar_coeur,-,1"
    "edge,frame-0050.png,ar_coeur,--share|0.3,0"
    "none,frame-0050.png,ar_coeur,-,1"
    "inside,frame-0050.png,ar_coeur,--min|100000,1"
    "banner,frame-0050.png,ar_coeur,-,0"
    "banner,frame-0050.png,ar_coeur,--ignore-top|0,1"
    "inside,frame-0050.png,ar_poumons,-,2"
    "inside,frame-0050.png,ar_coeur,--share|1.5,2"
    "inside,frame-0050.png,ar_coeur,--min,2"
    "inside,frame-0050.png,ar_coeur,--size|3,2")
foreach(_case IN LISTS _cases)
  string(REPLACE "," ";" _case "${_case}")
  list(GET _case 0 _screen)
  list(GET _case 1 _frame)
  list(GET _case 2 _page)
  list(GET _case 3 _options)
  list(GET _case 4 _want)
  string(REPLACE "|" ";" _options "${_options}")
  if(_options STREQUAL "-")
    set(_options "")
  endif()
  set(_shot ${WORK}/${_screen}-${_frame})
  if(NOT EXISTS ${_shot})
    execute_process(COMMAND ${FRAMES} fake-screen ${SEQUENCE} ${_frame} ${_page} 1280x720
                            ${_screen} ${_shot} RESULT_VARIABLE _code)
    if(NOT _code EQUAL 0)
      message(FATAL_ERROR "fake-screen ${_screen} ${_frame} exited ${_code}")
    endif()
  endif()
  execute_process(COMMAND ${FRAMES} onpage ${_shot} ${SEQUENCE} ${_frame} ${_page} ${_options}
                          --mask ${WORK}/mask-${_screen}-${_page}.png
                  RESULT_VARIABLE _code OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
  if(NOT _code EQUAL _want)
    message(FATAL_ERROR "onpage ${_screen} ${_frame} ${_page} ${_options}: exited ${_code}, "
                        "not ${_want}:\n${_out}${_err}")
  endif()
  if(_want LESS 2 AND NOT _out MATCHES "^onpage: ${_frame} ${_page}: [0-9]+ pixels drawn, [0-9]+ on the page")
    message(FATAL_ERROR "onpage printed: ${_out}")
  endif()
endforeach()
# An unreadable screenshot is a bad argument too.
execute_process(COMMAND ${FRAMES} onpage ${WORK}/missing.png ${SEQUENCE} frame-0050.png ar_coeur
                RESULT_VARIABLE _code OUTPUT_QUIET ERROR_QUIET)
if(NOT _code EQUAL 2)
  message(FATAL_ERROR "onpage on a missing screenshot exited ${_code}")
endif()
