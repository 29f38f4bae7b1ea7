# Core tests of the link area.
list(APPEND CORE_TEST_SOURCES
  core/link/frames_test.cpp
  core/link/link_test.cpp
  core/link/port_lost_test.cpp
  core/link/sensor_test.cpp
  core/link/runner_test.cpp
  core/link/upload_progress_test.cpp
)

# End to end: the command-line tool against the simulator on a pseudo-terminal.
add_test(NAME e2e_link COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/e2e/link_e2e_test.sh
         $<TARGET_FILE:lumivex-cli> $<TARGET_FILE:lumivex-sim>)
set_tests_properties(e2e_link PROPERTIES TIMEOUT 60)

# End to end: the simulator ending, and the user stopping, under the link.
add_test(NAME e2e_port_lost COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/e2e/port_lost_e2e_test.sh
         $<TARGET_FILE:lumivex-cli> $<TARGET_FILE:lumivex-sim>)
set_tests_properties(e2e_port_lost PROPERTIES TIMEOUT 120)

# A port the user may not open, told by the command-line tool.
add_test(NAME cli_port_permission COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/cli/port_permission_cli_test.sh
         $<TARGET_FILE:lumivex-cli>)
set_tests_properties(cli_port_permission PROPERTIES TIMEOUT 60)
