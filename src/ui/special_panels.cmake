# Window sources of the special panels.
list(APPEND LUMIVEX_UI_SOURCES
)
