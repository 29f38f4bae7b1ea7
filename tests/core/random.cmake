# Core tests of the random area.
list(APPEND CORE_TEST_SOURCES
  core/editing/random_prefs_test.cpp
  core/editing/randomizer_test.cpp
  core/session/old_format_test.cpp
)
add_test(NAME cli_random COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/cli/random_cli_test.sh $<TARGET_FILE:lumivex-cli>)
