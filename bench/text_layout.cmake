# Laying out a label again with every glyph in the atlas, against taking it from its cache.
kitab_benchmark(text_layout SOURCES text_layout.cpp LIBS platform_text bench_support)
target_compile_definitions(text_layout PRIVATE
                           KITAB_BENCH_CONTENT_DIR="${PROJECT_SOURCE_DIR}/content")
