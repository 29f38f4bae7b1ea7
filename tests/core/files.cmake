# Core tests of the files area.
list(APPEND CORE_TEST_SOURCES
)
