# Qt adapter sources of the link area.
list(APPEND LUMIVEX_QT_SOURCES
  qt_serial_port.cpp
  qt_serial_port.h
)
