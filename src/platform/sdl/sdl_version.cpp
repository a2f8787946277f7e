/*
 * Asks the SDL library in use at run time for its version, which may differ from the headers
 * compiled against.
 */
#include <SDL.h>

#include <string>

namespace quorrel::sdl {

std::string LinkedSdlVersion() {
    SDL_version v;
    SDL_GetVersion(&v);
    return std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.patch);
}

} // namespace quorrel::sdl
