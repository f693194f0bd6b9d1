kitab_benchmark(atom SOURCES atom.cpp LIBS app_lessons bench_support)
