# Window tests added by later work (lumivex_ui_test(name)).
