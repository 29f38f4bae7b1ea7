# Window tests that drive the program against lumivex-sim on a pseudo-terminal.
