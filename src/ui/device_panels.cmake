# Window sources of the device panels.
list(APPEND LUMIVEX_UI_SOURCES
)
