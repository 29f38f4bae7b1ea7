# Core tests of the rules area.
list(APPEND CORE_TEST_SOURCES
  core/session/table_rules_test.cpp
)
