# Command-line sources of the album area.
list(APPEND LUMIVEX_CLI_SOURCES
  commands_album.cpp
)
