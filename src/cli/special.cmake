# Command-line sources of the special area.
list(APPEND LUMIVEX_CLI_SOURCES
  commands_special.cpp
)
