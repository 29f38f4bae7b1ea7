# Core tests of the srec area.
list(APPEND CORE_TEST_SOURCES
  core/album/srec_converter_test.cpp
  core/album/srec_file_test.cpp
)
add_test(NAME cli_srec COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/cli/srec_cli_test.sh $<TARGET_FILE:lumivex-cli>)
