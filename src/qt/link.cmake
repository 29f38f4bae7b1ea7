# Qt adapter sources of the link area.
list(APPEND LUMIVEX_QT_SOURCES
)
