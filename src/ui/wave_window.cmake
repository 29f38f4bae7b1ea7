# Window sources of the wave window.
list(APPEND LUMIVEX_UI_SOURCES
)
