# Core tests of the sound area.
list(APPEND CORE_TEST_SOURCES
  core/sound/wave_table_test.cpp
  core/sound/sound_file_test.cpp
  core/sound/sound_send_test.cpp
)
add_test(NAME cli_sound COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/cli/sound_cli_test.sh $<TARGET_FILE:lumivex-cli>)
add_test(NAME cli_upload_sound COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/cli/upload_sound_cli_test.sh $<TARGET_FILE:lumivex-cli>)
