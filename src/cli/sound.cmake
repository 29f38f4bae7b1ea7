# Command-line sources of the sound area.
list(APPEND LUMIVEX_CLI_SOURCES
  commands_sound.cpp
)
