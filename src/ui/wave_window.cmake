# Window sources of the wave window.
list(APPEND LUMIVEX_UI_SOURCES
  wave_graph.cpp
  wave_table_window.cpp
  wave_table_window_files.cpp
)
