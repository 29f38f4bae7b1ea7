# Window tests of the device panels (lumivex_ui_test(name)).
lumivex_ui_test(device_panels_test)
lumivex_ui_test(serial_port_access_test)
lumivex_ui_test(main_window_views_test)
# The table's row count on screens of other heights.
foreach(screen tall medium)
  add_test(NAME ui_table_rows_${screen}_screen COMMAND main_window_views_test theTableTakesTheRowsTheScreenHasRoomFor)
  set_tests_properties(ui_table_rows_${screen}_screen PROPERTIES ENVIRONMENT
    "QT_QPA_PLATFORM=offscreen:configfile=${CMAKE_CURRENT_SOURCE_DIR}/screen_${screen}.json")
endforeach()
