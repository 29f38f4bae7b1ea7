# Core tests of the special area.
list(APPEND CORE_TEST_SOURCES
)
