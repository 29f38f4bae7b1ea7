# Core tests of the print area.
list(APPEND CORE_TEST_SOURCES
  core/print/print_layout_test.cpp
  core/print/print_renderer_test.cpp
)
add_test(NAME cli_print COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/cli/print_cli_test.sh $<TARGET_FILE:lumivex-cli>)
