# Core sources of the srec area.
list(APPEND LUMIVEX_CORE_SOURCES
  album/srec_code_record.cpp
  album/srec_converter.cpp
)
