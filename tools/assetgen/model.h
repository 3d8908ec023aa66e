#pragma once
// The modeller's kit: a model of named nodes, each with a mesh of flat-shaded faces grouped by
// material, built from a few procedures (bevelled boxes, profiles extruded across an axis,
// lathed parts, noisy rocks), and written as glTF 2.0 binary (.glb). The models carry no
// animation: the scenes' clips move the objects that draw a model's nodes (a robot's legs,
// a dinosaur's jaw), so the nodes are the parts those objects stand for.
//
// Axes are the engine's: x right, y up, z forward; every face is counter-clockwise seen from
// outside. The same calls give the same bytes on every run: the file's JSON has its keys in a
// fixed order, and nothing depends on time, addresses or the machine's random numbers.

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace assetgen {

struct V3 {
    float x = 0, y = 0, z = 0;
    V3 operator+(V3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    V3 operator-(V3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    V3 operator*(float s) const { return {x * s, y * s, z * s}; }
};

/// A material: a base colour, and whether the part is painted (shows the scene's texture and
/// colour: a skin) or keeps this colour.
struct Paint {
    float r = 1, g = 1, b = 1;
    bool painted = false;
};

class Mesh {
public:
    /// One flat face (a convex polygon, counter-clockwise from outside) of material `m`.
    void face(const std::vector<V3>& corners, int m);
    /// A box from `low` to `high` with its edges along x and z cut at 45 degrees by `bevel`
    /// metres (0: sharp).
    void box(V3 low, V3 high, int m, float bevel = 0);
    /// A polygon in the (z, y) plane (convex, counter-clockwise seen from +x) extruded from
    /// x0 to x1 (> x0), with its two caps.
    void extrudeX(const std::vector<std::pair<float, float>>& zy, float x0, float x1, int m);
    /// A body of revolution about an axis through `centre`: `profile` is (radius, height)
    /// from one end to the other; `axis` 0, 1, 2 is x, y, z. Ends with a radius are capped.
    void lathe(const std::vector<std::pair<float, float>>& profile, V3 centre, int axis,
               int segments, int m);
    /// A lumpy rock or bush: an icosahedron, subdivided once, each corner pushed in or out by
    /// up to `rough` of its radius from `seed`, then stretched to `size` (full extents).
    void rock(V3 centre, V3 size, float rough, unsigned seed, int m);

    struct Face {
        std::vector<V3> corners;
        int m;
    };
    const std::vector<Face>& faces() const { return faces_; }
    std::size_t triangles() const;

private:
    std::vector<Face> faces_;
};

class Model {
public:
    /// Adds a material; returns its index.
    int paint(float r, float g, float b, bool painted = false);
    /// Adds a node under `parent` (-1: a root) at `at`; returns its index.
    int node(const std::string& name, int parent = -1, V3 at = {});
    Mesh& mesh(int node) { return nodes_[static_cast<std::size_t>(node)].mesh; }
    void rotate(int node, float x, float y, float z, float w);
    std::size_t triangles() const;

    /// The .glb file's bytes.
    std::vector<std::uint8_t> glb() const;

private:
    struct Node {
        std::string name;
        int parent;
        V3 at;
        float rot[4] = {0, 0, 0, 1};
        Mesh mesh;
    };
    std::vector<Paint> paints_;
    std::vector<Node> nodes_;
};

/// Writes `bytes` to `path`; false with `error` on failure.
bool writeBytes(const std::vector<std::uint8_t>& bytes, const std::filesystem::path& path,
                std::string& error);

}  // namespace assetgen
