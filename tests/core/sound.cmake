# Core tests of the sound area.
list(APPEND CORE_TEST_SOURCES
)
