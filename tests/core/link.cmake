# Core tests of the link area.
list(APPEND CORE_TEST_SOURCES
)
