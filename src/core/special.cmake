# Core sources of the special area.
list(APPEND LUMIVEX_CORE_SOURCES
  editing/typed_box.cpp
  editing/bf_block.cpp
  editing/bf_editor.cpp
  editing/supplemental.cpp
  editing/supplemental_editor.cpp
)
