# Window tests of the special panels (lumivex_ui_test(name)).
lumivex_ui_test(special_panels_test)
# Pictures of both panels for looking at them by eye; not a test, not built by default.
add_executable(special_panels_look EXCLUDE_FROM_ALL special_panels_look.cpp ${CMAKE_CURRENT_SOURCE_DIR}/../core/test_support.cpp)
target_include_directories(special_panels_look PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/../core)
target_link_libraries(special_panels_look PRIVATE lumivex_ui Qt6::Test)
# The whole program walked through as a user would, a picture of every window
# and panel; not a test, not built by default: program_look OUTPUT_FOLDER
add_executable(program_look EXCLUDE_FROM_ALL program_look.cpp ${CMAKE_CURRENT_SOURCE_DIR}/../core/test_support.cpp)
target_include_directories(program_look PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/../core)
target_link_libraries(program_look PRIVATE lumivex_ui Qt6::Test)
