# Page recognition on generated camera frames, against a plain feature pipeline. Only where
# the recognition library is built (OpenCV found).
if(TARGET platform_ar_vision)
  if(NOT TARGET kitab_page_scenes)
    add_subdirectory(${PROJECT_SOURCE_DIR}/tests/support/vision
                     ${PROJECT_BINARY_DIR}/tests/support/vision)
  endif()
  kitab_benchmark(track SOURCES track.cpp
                  LIBS platform_ar_vision kitab_page_scenes PkgConfig::KITAB_OPENCV)
  target_compile_definitions(track PRIVATE KITAB_BENCH_CONTENT_DIR="${PROJECT_SOURCE_DIR}/content")
endif()
