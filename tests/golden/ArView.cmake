# The AR view from camera frames alone: a generated camera sequence (the heart's page moving and
# tilting among clutter, leaving; the lungs' page, a hand over its printed button, leaving) runs
# the AR lesson with the camera picture behind it, drawn by the GL device. The tour checks found,
# level loaded, button pressed and released, lost and level destroyed; here, what was drawn over
# the picture must lie on the page in each view, and two views must match their goldens.
# The views are 640 x 360, the camera's picture at its own scale, which keeps the goldens small.
# With UPDATE set, the goldens are replaced instead (scripts/update-goldens.sh).
# Variables: KITAB, FRAMES, COMPARE, CONTENT, TOUR, GOLDEN, WORK, UPDATE.
include(${CMAKE_CURRENT_LIST_DIR}/ComparePictures.cmake)
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${FRAMES} ar ${CONTENT}/targets ${WORK}/camera
                RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "track_frames ar exited ${_rc}:\n${_out}${_err}")
endif()
set(ENV{XDG_CACHE_HOME} ${WORK}/cache)
execute_process(COMMAND ${KITAB} run --content ${CONTENT} --settings ${WORK}/settings.json
                        --tour ${TOUR} --camera ${WORK}/camera/frames --gpu --size 640x360
                        --screenshots ${WORK}/shots
                RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
string(REGEX MATCH "GL: drawing with [^\n]*" _device "${_out}${_err}")
if(NOT _rc EQUAL 0 OR NOT _out MATCHES "tour 'ar_view' passed")
  message(FATAL_ERROR "the AR view did not follow the camera (${_rc}):\n${_out}${_err}")
endif()
if(NOT _device MATCHES "llvmpipe")
  message("SKIPPED: no pictures to check: the views are Mesa's llvmpipe's; here: '${_device}'")
  return()
endif()

# Each view and the camera frame it shows: tour frame N shows camera frame N.
set(_views "coeur:frame-0070.png:ar_coeur" "coeur_tilted:frame-0090.png:ar_coeur"
           "poumons:frame-0150.png:ar_poumons")
foreach(view IN LISTS _views)
  string(REPLACE ":" ";" _parts ${view})
  list(GET _parts 0 _shot)
  list(GET _parts 1 _frame)
  list(GET _parts 2 _page)
  execute_process(COMMAND ${FRAMES} onpage ${WORK}/shots/ar_view/${_shot}.png ${WORK}/camera
                          ${_frame} ${_page} --ignore-top 65 --min 200
                          --mask ${WORK}/${_shot}-drawn.png
                  RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
  message("${_shot}: ${_out}${_err}")
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "the view '${_shot}' has content off the page (${WORK}/${_shot}-drawn.png)")
  endif()
endforeach()

set(_goldens coeur poumons_main)
if(UPDATE)
  file(MAKE_DIRECTORY ${GOLDEN})
  foreach(name IN LISTS _goldens)
    file(COPY_FILE ${WORK}/shots/ar_view/${name}.png ${GOLDEN}/${name}.png)
    message("tests/golden/ar_view/${name}.png")
  endforeach()
  return()
endif()
compare_pictures(${GOLDEN} ${WORK}/shots/ar_view ${WORK} "the AR view's pictures" ${_goldens})
