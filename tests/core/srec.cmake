# Core tests of the srec area.
list(APPEND CORE_TEST_SOURCES
)
