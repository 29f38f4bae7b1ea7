# Command-line sources of the files area.
list(APPEND LUMIVEX_CLI_SOURCES
  commands_files.cpp
)
