#include <SDL.h>

#include "platform/window/gl_dialect.h"

namespace triform {

const char* glslVersion() {
    return "#version 300 es";
}

// High precision everywhere, as the desktop's GLSL has it: world positions and the shadow
// map's depths need it. ES has no default for shadow samplers.
const char* glslPreamble() {
    return "#version 300 es\n"
           "precision highp float;\n"
           "precision highp int;\n"
           "precision highp sampler2D;\n"
           "precision highp sampler2DShadow;\n";
}

void requestGlContext() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
}

const char* glContextName() {
    return "WebGL2";
}

}  // namespace triform
