# Window sources of the device panels.
list(APPEND LUMIVEX_UI_SOURCES
  conversion_panel.cpp
  link_views.cpp
  jump_slider.cpp
  panel_caption.h
  qt_text.h
  port_panel.cpp
  random_prefs_window.cpp
  rate_panel.cpp
  repeat_delay_panel.cpp
)
