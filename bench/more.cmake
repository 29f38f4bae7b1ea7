# Benchmarks of later areas.
list(APPEND LUMIVEX_BENCH_SOURCES
  sound_bench.cpp
  srec_bench.cpp
  album_bench.cpp
)
