# Command-line sources of the link area.
list(APPEND LUMIVEX_CLI_SOURCES
  command_link.cpp
  commands_link.cpp
  interrupt.cpp
  interrupt.h
)
