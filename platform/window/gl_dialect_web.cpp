#include <SDL.h>
#include <emscripten/html5_webgl.h>

#include "platform/window/gl_api.h"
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

// "WebKit WebGL" says nothing of the graphics card: the unmasked name where the browser gives it.
std::string glRendererName() {
    constexpr GLenum kUnmaskedRenderer = 0x9246;  // WEBGL_debug_renderer_info
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_get_current_context();
    const char* name = nullptr;
    if (context && emscripten_webgl_enable_extension(context, "WEBGL_debug_renderer_info"))
        name = reinterpret_cast<const char*>(glGetString(kUnmaskedRenderer));
    if (!name) name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name ? name : "";
}

// ES resolves a multisampled framebuffer only into one of the same format: the canvas has an
// alpha channel or none, as the context was asked.
unsigned windowColorFormat() {
    GLint alpha = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetIntegerv(GL_ALPHA_BITS, &alpha);
    return alpha > 0 ? GL_RGBA8 : GL_RGB8;
}

}  // namespace triform
