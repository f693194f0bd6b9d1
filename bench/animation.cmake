kitab_benchmark(animation SOURCES animation.cpp LIBS platform_animation bench_support)
