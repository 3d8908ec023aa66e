#include <SDL.h>

#include "platform/window/gl_api.h"
#include "platform/window/gl_dialect.h"

namespace triform {

const char* glslVersion() {
    return "#version 330 core";
}

const char* glslPreamble() {
    return "#version 330 core\n";
}

void requestGlContext() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
}

const char* glContextName() {
    return "OpenGL 3.3 core";
}

std::string glRendererName() {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name ? name : "";
}

// The desktop's GL resolves a multisampled framebuffer into one of another format too.
unsigned windowColorFormat() {
    return GL_RGBA8;
}

}  // namespace triform
