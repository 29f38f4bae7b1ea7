# Simulator sources.
list(APPEND LUMIVEX_SIM_SOURCES
  image_decoder.cpp
  sensor_player.cpp
  sim_device.cpp
)
