# Window sources of the album window.
list(APPEND LUMIVEX_UI_SOURCES
  file_manager_album.cpp
  upload_commands.cpp
)
