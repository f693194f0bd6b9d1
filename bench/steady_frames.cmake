# Steady frames of every shipped scene, opened as the program opens content: allocations and
# time per frame, one benchmark per scene.
kitab_benchmark(steady_frames SOURCES steady_frames.cpp LIBS kitab_app bench_support)
target_compile_definitions(steady_frames PRIVATE
                           KITAB_BENCH_CONTENT_DIR="${PROJECT_SOURCE_DIR}/content")
