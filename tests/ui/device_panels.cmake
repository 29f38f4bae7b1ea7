# Window tests of the device panels (lumivex_ui_test(name)).
