kitab_benchmark(model_load SOURCES model_load.cpp LIBS platform_assets platform_runtime)
target_compile_definitions(model_load PRIVATE KITAB_BENCH_CONTENT_DIR="${PROJECT_SOURCE_DIR}/content")
