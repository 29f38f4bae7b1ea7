# Core sources of the rules area.
list(APPEND LUMIVEX_CORE_SOURCES
  session/table_rules.cpp
  session/table_ops.cpp
  editing/global_edit.cpp
)
