# Core sources of the print area.
list(APPEND LUMIVEX_CORE_SOURCES
)
