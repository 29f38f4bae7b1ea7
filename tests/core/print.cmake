# Core tests of the print area.
list(APPEND CORE_TEST_SOURCES
)
