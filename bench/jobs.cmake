# The job system against a plain oneTBB parallel_for; needs oneTBB (Debian libtbb-dev).
if(TARGET TBB::tbb)
  kitab_benchmark(jobs SOURCES jobs.cpp LIBS platform_jobs bench_support TBB::tbb)
else()
  message(STATUS "oneTBB not found: the jobs benchmark is not built")
endif()
