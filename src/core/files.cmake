# Core sources of the files area.
list(APPEND LUMIVEX_CORE_SOURCES
  platform/file_chooser.cpp
  session/file_name.cpp
  session/file_messages.cpp
  session/file_commands.cpp
  session/file_commands_manage.cpp
)
