# Core tests of the random area.
list(APPEND CORE_TEST_SOURCES
)
