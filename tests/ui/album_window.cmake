# Window tests of the album window (lumivex_ui_test(name)).
