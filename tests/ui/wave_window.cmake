# Window tests of the wave window (lumivex_ui_test(name)).
