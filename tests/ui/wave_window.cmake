# Window tests of the wave window (lumivex_ui_test(name)).
lumivex_ui_test(wave_table_window_test)
