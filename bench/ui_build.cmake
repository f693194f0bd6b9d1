# Building the GPU batches of a canvas of 500 elements with French and Arabic labels, against
# a hand-written loop that fills the same quads into one vertex buffer.
kitab_benchmark(ui_build SOURCES ui_build.cpp LIBS platform_ui bench_support)
target_compile_definitions(ui_build PRIVATE KITAB_BENCH_CONTENT_DIR="${PROJECT_SOURCE_DIR}/content")
