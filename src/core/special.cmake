# Core sources of the special area.
list(APPEND LUMIVEX_CORE_SOURCES
)
