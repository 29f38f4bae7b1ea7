# Window sources of the special panels.
list(APPEND LUMIVEX_UI_SOURCES
  bf_panel.cpp
  special_panel.cpp
  special_panel_util.cpp
  ss_panel.cpp
)
