# Core tests of the album area.
list(APPEND CORE_TEST_SOURCES
)
