# Window tests that drive the program against lumivex-sim on a pseudo-terminal.
lumivex_ui_test(window_e2e_test)
add_dependencies(window_e2e_test lumivex-sim)
target_compile_definitions(window_e2e_test PRIVATE LUMIVEX_SIM_PATH="$<TARGET_FILE:lumivex-sim>")
lumivex_ui_test(upload_e2e_test)
add_dependencies(upload_e2e_test lumivex-sim)
target_compile_definitions(upload_e2e_test PRIVATE LUMIVEX_SIM_PATH="$<TARGET_FILE:lumivex-sim>")
