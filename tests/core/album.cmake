# Core tests of the album area.
list(APPEND CORE_TEST_SOURCES
  core/album/album_test.cpp
  core/album/session_image_test.cpp
  core/album/session_upload_test.cpp
  core/album/code_upload_test.cpp
)
add_test(NAME cli_album COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/cli/album_cli_test.sh $<TARGET_FILE:lumivex-cli>)

# End to end: uploads through the real serial port code to the simulator.
add_test(NAME e2e_album COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/e2e/album_e2e_test.sh
         $<TARGET_FILE:lumivex-cli> $<TARGET_FILE:lumivex-sim>)
set_tests_properties(e2e_album PROPERTIES TIMEOUT 120)
# Dry-run uploads that must end: a section without its first part, a full disk.
add_test(NAME cli_upload_wire COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/cli/upload_wire_cli_test.sh $<TARGET_FILE:lumivex-cli>)
set_tests_properties(cli_upload_wire PROPERTIES TIMEOUT 60)
