# Qt adapter sources of the print area.
list(APPEND LUMIVEX_QT_SOURCES
  qt_page_sink.cpp
  qt_page_sink.h
)
