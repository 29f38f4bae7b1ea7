# Window tests of printing (lumivex_ui_test(name)).
lumivex_ui_test(print_window_test)
