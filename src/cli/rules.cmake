# Command-line sources of the rules area.
list(APPEND LUMIVEX_CLI_SOURCES
  commands_rules.cpp
  names.cpp
)
