# Qt adapter sources of the link area.
list(APPEND LUMIVEX_QT_SOURCES
  link_session.cpp
  link_session.h
  qt_serial_port.cpp
  qt_serial_port.h
  wire_file_port.cpp
  wire_file_port.h
)
