# Window tests of the wave window (lumivex_ui_test(name)).
lumivex_ui_test(wave_table_window_test)
# Pictures of the window for looking at it by eye; not a test, not built by default.
add_executable(wave_table_window_look EXCLUDE_FROM_ALL wave_table_window_look.cpp ${CMAKE_CURRENT_SOURCE_DIR}/../core/test_support.cpp)
target_include_directories(wave_table_window_look PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/../core)
target_link_libraries(wave_table_window_look PRIVATE lumivex_ui Qt6::Test)
