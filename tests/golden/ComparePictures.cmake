# compare_pictures(GOLDEN SHOTS WORK WHAT NAME...): compares SHOTS/<name>.png with GOLDEN/<name>.png
# for each name, with COMPARE (golden_compare), printing each result; differences are left in
# WORK/failed. Fails, saying WHAT differs and which pictures, when any do not match.
function(compare_pictures golden shots work what)
  set(_failed "")
  foreach(name IN LISTS ARGN)
    execute_process(COMMAND ${COMPARE} ${golden}/${name}.png ${shots}/${name}.png ${work}/failed
                    RESULT_VARIABLE _crc OUTPUT_VARIABLE _cout ERROR_VARIABLE _cerr)
    message("${_cout}${_cerr}")
    if(NOT _crc EQUAL 0)
      list(APPEND _failed ${name})
    endif()
  endforeach()
  if(_failed)
    message(FATAL_ERROR "${what} differ from their goldens: ${_failed}")
  endif()
endfunction()
