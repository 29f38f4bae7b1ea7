# Core sources of the link area.
list(APPEND LUMIVEX_CORE_SOURCES
)
