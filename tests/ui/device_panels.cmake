# Window tests of the device panels (lumivex_ui_test(name)).
lumivex_ui_test(device_panels_test)
lumivex_ui_test(main_window_views_test)
