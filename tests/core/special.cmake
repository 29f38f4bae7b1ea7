# Core tests of the special area.
list(APPEND CORE_TEST_SOURCES
  core/editing/bf_block_test.cpp
  core/editing/supplemental_test.cpp
  core/editing/special_editors_test.cpp
)
add_test(NAME cli_special COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/cli/special_cli_test.sh $<TARGET_FILE:lumivex-cli>)
