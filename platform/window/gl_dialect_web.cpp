#include <SDL.h>
#include <emscripten/emscripten.h>

#include "platform/window/gl_api.h"
#include "platform/window/gl_dialect.h"

// The renderer behind the browser's WebGL ("WebKit WebGL" says nothing): the unmasked name
// where the browser gives it, written into `text` (`size` bytes with the ending zero).
// clang-format off
EM_JS(void, triform_webgl_renderer, (char* text, int size), {
    var gl = typeof GLctx !== "undefined" ? GLctx : null;
    var name = "";
    if (gl) {
        var info = gl.getExtension("WEBGL_debug_renderer_info");
        name = String(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER) || "");
    }
    stringToUTF8(name, text, size);
});
// clang-format on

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

std::string glRendererName() {
    char name[256] = {};
    triform_webgl_renderer(name, static_cast<int>(sizeof name));
    return name;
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
