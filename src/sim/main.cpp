// lumivex-sim: the Lumivex device's end of the serial protocol.
#include <cstdio>

int main() {
    std::fprintf(stderr, "lumivex-sim: not built yet\n");
    return 1;
}
