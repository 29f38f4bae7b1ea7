# Window sources added by later work.
list(APPEND LUMIVEX_UI_SOURCES
  about_window.cpp
)
