# Benchmarks of later areas.
list(APPEND LUMIVEX_BENCH_SOURCES
)
