#pragma once
// GL meshes for the models the scenes' renderers name. A model file is read (ModelFile) relative
// to the scenes folder the first time a renderer draws it, and each (file, node) pair is
// uploaded once; both stay for the host's life (the game has a handful of models). A file that
// is missing or damaged, or a node the file lacks, gives nullptr, so the renderer draws its
// built-in shape, with one log line naming the file and the problem (AssetCheck's wording).

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/base/math.h"

namespace triform {

class ModelFile;

/// A mesh uploaded for drawing: triangles of position, normal, texture coordinates and, for
/// models, a colour (attribute 3; the built-in shapes leave it to the current value).
struct DrawMesh {
    unsigned vao = 0, vbo = 0;
    int count = 0;     // vertices
    float radius = 0;  // of the sphere about its origin that holds it
    Vec3 extent;       // half sizes of the box about its origin that holds it
    Vec3 low, high;    // the tightest box that holds it
};

class ModelCache {
public:
    ModelCache(std::filesystem::path scenesDir, std::function<void(std::string_view)> log);
    ~ModelCache();
    ModelCache(const ModelCache&) = delete;
    ModelCache& operator=(const ModelCache&) = delete;

    /// The mesh of `node` ("" : the whole model) of model file `file`, or nullptr when it
    /// cannot be drawn. Valid for the cache's life.
    const DrawMesh* get(const std::string& file, const std::string& node);

private:
    const ModelFile* file(const std::string& name);

    std::filesystem::path scenesDir_;
    std::function<void(std::string_view)> log_;
    std::map<std::string, std::unique_ptr<ModelFile>> files_;  // nullptr: could not be read
    // By file, then node; looked up by the renderer's own strings, so a frame allocates nothing.
    std::map<std::string, std::map<std::string, std::unique_ptr<DrawMesh>, std::less<>>,
             std::less<>>
        meshes_;
};

}  // namespace triform
