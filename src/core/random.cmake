# Core sources of the random area.
list(APPEND LUMIVEX_CORE_SOURCES
  editing/random_prefs.cpp
  editing/random_prefs_form.cpp
  editing/randomizer.cpp
  session/old_format.cpp
)
