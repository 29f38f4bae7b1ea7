# Core sources of the album area.
list(APPEND LUMIVEX_CORE_SOURCES
)
