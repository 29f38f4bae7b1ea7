# Core sources of the link area.
list(APPEND LUMIVEX_CORE_SOURCES
  platform/serial_port.cpp
  link/device_packet.cpp
  link/send_queue.cpp
  link/sensor_view.cpp
  link/link.cpp
  link/senders.cpp
  link/runner.cpp
  link/upload_progress.cpp
  link/port_panel.cpp
  link/device_link.cpp
)
