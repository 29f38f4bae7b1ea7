# Window tests of the album window (lumivex_ui_test(name)).
lumivex_ui_test(album_window_test)
