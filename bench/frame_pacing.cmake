# The pacing of a windowed run against a headless one. Only where the GL and SDL drivers are.
if(TARGET platform_driver_gl AND TARGET platform_driver_sdl)
  kitab_benchmark(frame_pacing SOURCES frame_pacing.cpp
                  LIBS platform_driver_gl platform_driver_sdl kitab_app)
  target_compile_definitions(frame_pacing PRIVATE
                             KITAB_BENCH_CONTENT_DIR="${PROJECT_SOURCE_DIR}/content")
endif()
