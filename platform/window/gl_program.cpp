/*
 * Turns a pair of shader sources into a linked GL program and describes vertex layouts to GL. Each
 * source is first put into the platform's GLSL dialect, then compiled, and the two are linked; the
 * first step to fail stops the build and leaves its log in `error`. A GL context must be current
 * throughout.
 */
#include "platform/window/gl_program.h"

#include "platform/window/gl_api.h"

#include <string_view>
#include <vector>

#include "platform/window/gl_dialect.h"

namespace triform {

namespace {

// The source with its "#version 330 core" line, if it has one, as this platform's preamble.
std::string inDialect(const char* source) {
    static constexpr std::string_view kDesktop = "#version 330 core\n";
    std::string_view body(source);
    // The match includes the newline. Any other version line would stay in the body behind the
    // preamble, where GLSL does not allow it.
    if (body.substr(0, kDesktop.size()) == kDesktop) body.remove_prefix(kDesktop.size());
    return glslPreamble() + std::string(body);
}

// Returns 0 on failure, with the shader already deleted; on success the caller owns it.
GLuint compile(GLenum kind, const char* source, std::string& error) {
    const GLuint s = glCreateShader(kind);
    const std::string text = inDialect(source);
    const char* translated = text.c_str();
    glShaderSource(s, 1, &translated, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (ok) return s;
    GLint length = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &length);
    // At least one zeroed char, so an empty log still reads as a terminated string.
    std::vector<char> log(static_cast<std::size_t>(length > 0 ? length : 1));
    glGetShaderInfoLog(s, length, nullptr, log.data());
    error =
        std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
    glDeleteShader(s);
    return 0;
}

}  // namespace

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

// On failure `id_` is not left naming a program that did not link.
bool GlProgram::build(const char* vertexSource, const char* fragmentSource, std::string& error) {
    const GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, error);
    if (!vs) return false;
    const GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    // GL only marks attached shaders for deletion; they go when the program does.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (ok) return true;
    char log[1024] = {};
    glGetProgramInfoLog(id_, sizeof log, nullptr, log);
    error = std::string("link: ") + log;
    glDeleteProgram(id_);
    id_ = 0;
    return false;
}

void GlProgram::use() const {
    glUseProgram(id_);
}

// Sizes {3, 3, 2} give a stride of 8 floats (32 bytes) and byte offsets 0, 12 and 24.
void setFloatAttributes(std::initializer_list<int> sizes) {
    int stride = 0;
    for (int n : sizes) stride += n;
    GLuint index = 0;
    std::size_t offset = 0;
    for (int n : sizes) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, n, GL_FLOAT, GL_FALSE,
                              static_cast<GLsizei>(stride * sizeof(float)),
                              reinterpret_cast<void*>(offset * sizeof(float)));
        offset += static_cast<std::size_t>(n);
        ++index;
    }
}

int GlProgram::uniform(const char* name) const {
    return glGetUniformLocation(id_, name);
}

}  // namespace triform
