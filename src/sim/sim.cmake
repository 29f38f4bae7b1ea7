# Simulator sources.
list(APPEND LUMIVEX_SIM_SOURCES
)
