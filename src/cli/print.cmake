# Command-line sources of the print area.
list(APPEND LUMIVEX_CLI_SOURCES
  commands_print.cpp
)
