# getComponent<T> by exact type, by base class and for a missing type, and the carousel's
# per-frame work over its pages.
kitab_benchmark(component_lookup SOURCES component_lookup.cpp LIBS app_navigation bench_support)
