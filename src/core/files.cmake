# Core sources of the files area.
list(APPEND LUMIVEX_CORE_SOURCES
)
