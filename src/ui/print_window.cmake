# Window sources of printing: the printer set-up panel and the Print command.
list(APPEND LUMIVEX_UI_SOURCES
  print_command.cpp
  print_command.h
  print_setup_panel.cpp
  print_setup_panel.h
)
