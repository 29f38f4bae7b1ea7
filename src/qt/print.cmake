# Qt adapter sources of the print area.
list(APPEND LUMIVEX_QT_SOURCES
)
