# Core sources of the sound area.
list(APPEND LUMIVEX_CORE_SOURCES
  sound/wave_table.cpp
  sound/sound_file.cpp
  sound/sound_include.cpp
  sound/sound_send.cpp
)
