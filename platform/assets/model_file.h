#pragma once
// A model file: glTF 2.0 binary (.glb) read through tinygltf, kept as plain triangles with a
// colour at every vertex. Headless: a host uploads the triangles; tests and the fuzz harness
// only read. tools/assetgen writes the game's models in the engine's own axes (x right, y up,
// z forward, triangles counter-clockwise seen from outside), so nothing is converted here.
//
// What is read: the nodes (name, children, translation / rotation / scale or a matrix-free TRS
// only), each node's mesh, its triangle primitives with POSITION, NORMAL and TEXCOORD_0 as
// floats and optional indices, and each primitive's material: its base colour factor, and
// whether it has a base colour texture. A textured part shows the renderer's own texture (a
// skin, say) through its UVs; the file's images are never decoded, so a model's texture is
// the one its scene gives it.
//
// Decisions of ours:
// - Every outside file is capped: a file over kMaxBytes, or one that is not a regular file,
//   is refused before a byte is parsed; so are files with more nodes, meshes, primitives or
//   triangles than the limits below, nodes nested deeper than kMaxDepth, or a node with two
//   parents (a cycle).
// - The file is read on its own: buffers or images named by a uri are refused, never fetched.
// - A file that tinygltf throws on is reported like any damaged file: nothing escapes.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/math.h"

namespace triform {

/// One corner of a triangle: position, normal, texture coordinates and colour (RGB 0 to 1;
/// `a` is 1 where the renderer's texture shows through, 0 where the colour stands alone).
struct ModelVertex {
    float px, py, pz, nx, ny, nz, u, v, r, g, b, a;
};

class ModelFile {
public:
    static constexpr std::uintmax_t kMaxBytes = 4u << 20;
    static constexpr std::size_t kMaxNodes = 512, kMaxMeshes = 256, kMaxPrimitives = 1024,
                                 kMaxMaterials = 256, kMaxTriangles = 60000;
    static constexpr int kMaxDepth = 32;

    struct Node {
        std::string name;
        int parent = -1;  // -1: a root
        int mesh = -1;    // -1: none
        Vec3 translation;
        Quat rotation;
        Vec3 scale = Vec3::one();
    };

    /// Reads `path`. On failure returns false and sets `error` to what is wrong with the file
    /// ("is missing", "cannot be read (not a regular file)", "is not a glTF binary the game
    /// reads (...)"), without its name.
    bool load(const std::filesystem::path& path, std::string& error);
    /// The same on bytes in memory (the fuzz harness and the tests).
    bool read(const std::uint8_t* bytes, std::size_t size, std::string& error);

    const std::vector<Node>& nodes() const { return nodes_; }
    /// The node called `name`, or -1.
    int find(const std::string& name) const;
    /// Appends the triangles of node `node` and every node below it, in that node's own frame
    /// (its own translation, rotation and scale left out: the scene object places it); with
    /// -1, every node of the file in the file's frame. Three vertices a triangle.
    void triangles(int node, std::vector<ModelVertex>& out) const;

private:
    bool parse(const std::uint8_t* bytes, std::size_t size, std::string& error);
    void appendNode(int node, bool ownTransform, std::vector<ModelVertex>& out) const;

    std::vector<Node> nodes_;
    std::vector<std::vector<ModelVertex>> meshes_;  // by mesh index, in the mesh's frame
};

}  // namespace triform
