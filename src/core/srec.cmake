# Core sources of the srec area.
list(APPEND LUMIVEX_CORE_SOURCES
)
