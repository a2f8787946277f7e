#include <cstdio>
#include <string>

namespace quorrel::sdl {
std::string LinkedSdlVersion();
}

int main() {
    std::printf("Quorrel %s (SDL %s): the window driver is not built yet.\n", QUORREL_VERSION,
                quorrel::sdl::LinkedSdlVersion().c_str());
    return 1;
}
