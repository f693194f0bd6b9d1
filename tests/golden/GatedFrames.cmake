# golden.only_pictured_frames_drawn: a run that draws only the frames its screenshot steps
# picture must take the very pictures that a run drawing every frame (--gpu) takes, so resources
# and shader values reach the device as they would. Variables: KITAB, COMPARE, CONTENT, TOUR,
# SIZE, NAME, WORK.
include(${CMAKE_CURRENT_LIST_DIR}/TakePictures.cmake)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
take_pictures(${WORK}/pictured)
take_pictures(${WORK}/every --gpu)

file(GLOB _every ${WORK}/every/${NAME}/*.png)
if(NOT _every)
  message(FATAL_ERROR "the tour '${NAME}' took no picture")
endif()
set(_failures "")
foreach(every IN LISTS _every)
  get_filename_component(_shot ${every} NAME)
  execute_process(COMMAND ${COMPARE} ${every} ${WORK}/pictured/${NAME}/${_shot} ${WORK}/failed
                          --exact
                  RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
  if(_rc EQUAL 0)
    message("${_out}")
  else()
    string(APPEND _failures "\n${_err}")
  endif()
endforeach()
if(_failures)
  message(FATAL_ERROR "drawing only the pictured frames changed the pictures:${_failures}")
endif()
