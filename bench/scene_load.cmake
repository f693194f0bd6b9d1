kitab_benchmark(scene_load SOURCES scene_load.cpp LIBS platform_data)
