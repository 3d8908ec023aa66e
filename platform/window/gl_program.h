#pragma once
// A linked GL shader program (GLSL 330 core); uniforms looked up by name once.

#include <initializer_list>
#include <string>

namespace triform {

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    /// Compiles and links; false with `error` (the driver's log) when it fails.
    bool build(const char* vertexSource, const char* fragmentSource, std::string& error);
    /// Makes it current.
    void use() const;
    /// A uniform's location (-1 when the program has none of that name).
    int uniform(const char* name) const;
    unsigned id() const { return id_; }

private:
    unsigned id_ = 0;
};

/// Points the bound vertex array's attributes 0, 1, ... at interleaved floats of the bound
/// buffer, `sizes` floats each (e.g. {3, 3, 2}: position, normal, texture coordinate).
void setFloatAttributes(std::initializer_list<int> sizes);

}  // namespace triform
