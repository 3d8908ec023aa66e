/*
 * Reads model files and uploads their meshes on demand, remembering failures as well as successes.
 * get looks a (file, node) pair up in meshes_ and, the first time, fetches the parsed model
 * through file, gathers its triangles, measures them and hands them to GL. Both maps hold a null
 * entry for what could not be made, so a bad name costs one log line and then a lookup. Uploading
 * and the destructor need the GL context current.
 */
#include "platform/window/model_cache.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/assets/asset_check.h"
#include "platform/assets/model_file.h"
#include "platform/base/inside_folder.h"
#include "platform/window/gl_program.h"

namespace triform {

ModelCache::ModelCache(std::filesystem::path scenesDir, std::function<void(std::string_view)> log)
    : scenesDir_(std::move(scenesDir)), log_(std::move(log)) {}

ModelCache::~ModelCache() {
    for (const auto& [file, nodes] : meshes_)
        for (const auto& [node, m] : nodes) {
            if (!m) continue;
            glDeleteVertexArrays(1, &m->vao);
            glDeleteBuffers(1, &m->vbo);
        }
}

const ModelFile* ModelCache::file(const std::string& name) {
    if (auto it = files_.find(name); it != files_.end()) return it->second.get();
    auto model = std::make_unique<ModelFile>();
    std::string problem;
    if (!staysInsideFolder(name)) {
        if (log_) log_(AssetCheck::modelMessage(name, "is not a file inside the scenes folder"));
        model.reset();
    } else if (!model->load(scenesDir_ / name, problem)) {
        if (log_) log_(AssetCheck::modelMessage(name, problem));
        model.reset();
    }
    // A null is stored too, so a file that failed is not read again.
    return (files_[name] = std::move(model)).get();
}

const DrawMesh* ModelCache::get(const std::string& name, const std::string& node) {
    auto& nodes = meshes_[name];  // allocates only the first time a file is named
    if (auto it = nodes.find(node); it != nodes.end()) return it->second.get();
    // The slot exists, as null, before anything can fail, so each early return below leaves a
    // remembered failure. The reference stays good because file touches only files_.
    std::unique_ptr<DrawMesh>& slot = nodes[node];
    const ModelFile* model = file(name);
    if (!model) return nullptr;
    const int index = node.empty() ? -1 : model->find(node);
    if (!node.empty() && index < 0) {
        if (log_) log_(AssetCheck::modelMessage(name, "has no node \"" + node + "\""));
        return nullptr;
    }
    std::vector<ModelVertex> vertices;
    model->triangles(index, vertices);
    if (vertices.empty()) {
        if (log_) log_(AssetCheck::modelMessage(name, "has no triangles in \"" + node + "\""));
        return nullptr;
    }
    auto mesh = std::make_unique<DrawMesh>();
    float r2 = 0;
    mesh->low = {vertices[0].px, vertices[0].py, vertices[0].pz};
    mesh->high = mesh->low;
    for (const ModelVertex& v : vertices) {
        mesh->low = {std::min(mesh->low.x, v.px), std::min(mesh->low.y, v.py),
                     std::min(mesh->low.z, v.pz)};
        mesh->high = {std::max(mesh->high.x, v.px), std::max(mesh->high.y, v.py),
                      std::max(mesh->high.z, v.pz)};
        // Radius and extent are measured from the model's origin, low and high from the vertices
        // alone: x from -1 to 3 gives extent 3, though the box is 4 wide.
        r2 = std::max(r2, v.px * v.px + v.py * v.py + v.pz * v.pz);
        mesh->extent = {std::max(mesh->extent.x, std::fabs(v.px)),
                        std::max(mesh->extent.y, std::fabs(v.py)),
                        std::max(mesh->extent.z, std::fabs(v.pz))};
    }
    mesh->radius = std::sqrt(r2);
    mesh->count = static_cast<int>(vertices.size());
    glGenVertexArrays(1, &mesh->vao);
    glBindVertexArray(mesh->vao);
    glGenBuffers(1, &mesh->vbo);
    glBindBuffer(GL_ARRAY_BUFFER, mesh->vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(ModelVertex)),
                 vertices.data(), GL_STATIC_DRAW);
    // Position, normal, texture coordinates, colour: twelve floats a vertex, which must match
    // ModelVertex's layout.
    setFloatAttributes({3, 3, 2, 4});
    glBindVertexArray(0);
    slot = std::move(mesh);
    return slot.get();
}

}  // namespace triform
