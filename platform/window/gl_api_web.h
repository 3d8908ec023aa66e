#pragma once
// OpenGL ES 3.0 (WebGL2) with what the host uses from OpenGL 3.3 and ES lacks, made of what it
// has. Include gl_api.h, not this.
//   glDrawBuffer          one buffer through glDrawBuffers
//   clamp to border       clamp to edge: the shadow map's edge is the sun box's, which the
//                         scene keeps clear of shade; no border colour is set
//   depth texture         the shadow map's 16-bit depth is allocated as unsigned shorts (ES
//                         refuses floats for it)
//   program point size    always on in ES; enabling it is skipped
//   glGetTexLevelParameteriv  the width and height of level 0 (and the levels below it), as
//                         recorded when the texture's level 0 was given

#include <GLES3/gl3.h>

#include <unordered_map>
#include <utility>

namespace triform::gles {

inline std::unordered_map<GLint, std::pair<GLsizei, GLsizei>>& levelSizes() {
    static std::unordered_map<GLint, std::pair<GLsizei, GLsizei>> sizes;
    return sizes;
}

inline GLint boundTexture() {
    GLint texture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    return texture;
}

inline void texImage2D(GLenum target, GLint level, GLint internal, GLsizei width, GLsizei height,
                       GLint border, GLenum format, GLenum type, const void* pixels) {
    if (internal == GL_DEPTH_COMPONENT16 && type == GL_FLOAT) type = GL_UNSIGNED_SHORT;
    if (target == GL_TEXTURE_2D && level == 0) levelSizes()[boundTexture()] = {width, height};
    (glTexImage2D)(target, level, internal, width, height, border, format, type, pixels);
}

inline void texParameterfv(GLenum target, GLenum name, const GLfloat* values) {
    if (name != 0x1004 /* GL_TEXTURE_BORDER_COLOR */) (glTexParameterfv)(target, name, values);
}

inline void enable(GLenum capability) {
    if (capability != 0x8642 /* GL_PROGRAM_POINT_SIZE */) (glEnable)(capability);
}

}  // namespace triform::gles

#define GL_CLAMP_TO_BORDER GL_CLAMP_TO_EDGE
#define GL_TEXTURE_BORDER_COLOR 0x1004
#define GL_PROGRAM_POINT_SIZE 0x8642
#define GL_TEXTURE_WIDTH 0x1000
#define GL_TEXTURE_HEIGHT 0x1001
#define glTexImage2D ::triform::gles::texImage2D
#define glTexParameterfv ::triform::gles::texParameterfv
#define glEnable ::triform::gles::enable

inline void glDrawBuffer(GLenum buffer) {
    glDrawBuffers(1, &buffer);
}

inline void glGetTexLevelParameteriv(GLenum, GLint level, GLenum name, GLint* value) {
    const auto it = ::triform::gles::levelSizes().find(::triform::gles::boundTexture());
    if (it == ::triform::gles::levelSizes().end()) {
        *value = 0;
        return;
    }
    const GLsizei size = name == GL_TEXTURE_WIDTH ? it->second.first : it->second.second;
    *value = size >> level > 0 ? size >> level : 1;
}
