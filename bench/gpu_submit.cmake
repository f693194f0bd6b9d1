# The GL device's submit path against a hand-written GL loop, and one frame of the rendering
# samples on Mesa's software rasteriser. Only where the GL driver is built.
if(TARGET platform_driver_gl)
  find_package(PkgConfig QUIET)
  if(PkgConfig_FOUND)
    pkg_check_modules(KITAB_BENCH_EPOXY QUIET IMPORTED_TARGET epoxy)
  endif()
  if(KITAB_BENCH_EPOXY_FOUND)
    kitab_benchmark(gpu_submit SOURCES gpu_submit.cpp
                    LIBS platform_driver_gl kitab_app bench_support PkgConfig::KITAB_BENCH_EPOXY)
    target_compile_definitions(gpu_submit PRIVATE
                               KITAB_BENCH_CONTENT_DIR="${PROJECT_SOURCE_DIR}/content")
  endif()
endif()
