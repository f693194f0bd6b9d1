# One frame of the AR lesson with the camera picture behind it, on the GL device. Only where the
# GL driver is built.
if(TARGET platform_driver_gl)
  find_package(PkgConfig QUIET)
  if(PkgConfig_FOUND)
    pkg_check_modules(KITAB_BENCH_AR_EPOXY QUIET IMPORTED_TARGET epoxy)
  endif()
  if(KITAB_BENCH_AR_EPOXY_FOUND)
    kitab_benchmark(ar_frame SOURCES ar_frame.cpp
                    LIBS platform_driver_gl kitab_app bench_support PkgConfig::KITAB_BENCH_AR_EPOXY)
    target_compile_definitions(ar_frame PRIVATE
                               KITAB_BENCH_CONTENT_DIR="${PROJECT_SOURCE_DIR}/content")
  endif()
endif()
