#pragma once
// The GL the window host draws with: OpenGL 3.3 core through libepoxy on the desktop; OpenGL
// ES 3.0 (WebGL2) in the browser, where gl_api_web.h supplies the few calls ES lacks. The
// shaders' dialect is gl_dialect.h's.

#ifdef __EMSCRIPTEN__
#include "platform/window/gl_api_web.h"
#else
#include <epoxy/gl.h>
#endif
