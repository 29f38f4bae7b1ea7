# Command-line sources of the srec area.
list(APPEND LUMIVEX_CLI_SOURCES
  commands_srec.cpp
)
