# The job system against a plain oneTBB parallel_for (Debian libtbb-dev).
kitab_benchmark(jobs SOURCES jobs.cpp LIBS platform_jobs bench_support TBB::tbb)
