# Core tests of the files area.
list(APPEND CORE_TEST_SOURCES
  core/session/file_name_test.cpp
  core/session/file_commands_test.cpp
  core/session/file_commands_manage_test.cpp
  core/session/file_commands_open_path_test.cpp
)
