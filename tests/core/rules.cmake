# Core tests of the rules area.
list(APPEND CORE_TEST_SOURCES
  core/session/table_rules_test.cpp
  core/session/table_ops_test.cpp
  core/editing/global_edit_test.cpp
)
add_test(NAME cli_rules COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/cli/rules_cli_test.sh $<TARGET_FILE:lumivex-cli>)
