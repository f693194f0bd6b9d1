# Mixing 32 playing voices for 10 s at 48 kHz, against a plain loop that sums the same buffers.
kitab_benchmark(mixer SOURCES mixer.cpp LIBS platform_audio bench_support)
