# Core sources of the album area.
list(APPEND LUMIVEX_CORE_SOURCES
  album/album.cpp
  album/session_image.cpp
  album/session_upload.cpp
  album/code_upload.cpp
)
