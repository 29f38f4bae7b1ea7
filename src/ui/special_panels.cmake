# Window sources of the special panels.
list(APPEND LUMIVEX_UI_SOURCES
  special_panel_util.cpp
  bf_panel.cpp
  ss_panel.cpp
)
