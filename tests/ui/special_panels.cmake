# Window tests of the special panels (lumivex_ui_test(name)).
lumivex_ui_test(special_panels_test)
# Pictures of both panels for looking at them by eye; not a test, not built by default.
add_executable(special_panels_look EXCLUDE_FROM_ALL special_panels_look.cpp ${CMAKE_CURRENT_SOURCE_DIR}/../core/test_support.cpp)
target_include_directories(special_panels_look PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/../core)
target_link_libraries(special_panels_look PRIVATE lumivex_ui Qt6::Test)
