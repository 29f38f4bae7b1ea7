# Window tests of the special panels (lumivex_ui_test(name)).
