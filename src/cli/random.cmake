# Command-line sources of the random area.
list(APPEND LUMIVEX_CLI_SOURCES
  commands_random.cpp
)
