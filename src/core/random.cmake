# Core sources of the random area.
list(APPEND LUMIVEX_CORE_SOURCES
)
