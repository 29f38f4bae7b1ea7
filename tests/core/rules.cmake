# Core tests of the rules area.
list(APPEND CORE_TEST_SOURCES
)
