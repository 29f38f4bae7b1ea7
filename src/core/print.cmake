# Core sources of the print area.
list(APPEND LUMIVEX_CORE_SOURCES
  print/print_layout.cpp
  print/print_renderer.cpp
)
