# One frame of the instanced spiral: matrices on the job system against one thread.
kitab_benchmark(job_render SOURCES job_render.cpp LIBS app_rendering bench_support)
