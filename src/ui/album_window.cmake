# Window sources of the album window.
list(APPEND LUMIVEX_UI_SOURCES
)
