// Loads the OpenGL functions of Gl.h from the current context through SDL.
#include "engine/desktop/Gl.h"

#include <SDL.h>

namespace engine::glapi {

#define RD_GL_DEFINE(type, name) type name = nullptr;
RD_GL_FUNCTIONS(RD_GL_DEFINE)
#undef RD_GL_DEFINE

std::string loadFunctions() {
#define RD_GL_LOAD(type, name)                                   \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress(#name)); \
    if (!name) return #name;
    RD_GL_FUNCTIONS(RD_GL_LOAD)
#undef RD_GL_LOAD
    return {};
}

}  // namespace engine::glapi
