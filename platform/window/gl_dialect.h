#pragma once
// What differs between the desktop's OpenGL 3.3 core and the browser's OpenGL ES 3.0: the
// context SDL is asked for and the line every shader starts with (gl_dialect_desktop.cpp,
// gl_dialect_web.cpp). The shader bodies are written once, valid as GLSL 330 core and as
// GLSL 300 es; GlProgram puts the preamble in place of their "#version 330 core" line.

#include <string>

namespace triform {

/// The version line: "#version 330 core" or "#version 300 es".
const char* glslVersion();
/// The version line and, for ES, the default precisions; ends with a newline.
const char* glslPreamble();
/// Sets SDL's GL attributes for that context; call before creating the window.
void requestGlContext();
/// The context's name for messages ("OpenGL 3.3 core", "WebGL2").
const char* glContextName();
/// The GL's renderer string (in the browser the graphics card's, where the browser tells it);
/// needs a current context.
std::string glRendererName();
/// The sized colour format of the window's framebuffer (GL_RGBA8 or GL_RGB8), for an offscreen
/// framebuffer that resolves into it; needs a current context.
unsigned windowColorFormat();

}  // namespace triform
