# Core sources of the sound area.
list(APPEND LUMIVEX_CORE_SOURCES
)
