kitab_benchmark(tweens SOURCES tweens.cpp LIBS platform_tween bench_support)
