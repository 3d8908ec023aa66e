/*
 * Reads a binary glTF model into nodes with parent indices and one flat list of triangle corners
 * per mesh, then joins them into a single list on request. A load passes its bytes to read, which
 * runs parse and empties the model if that fails. Parse checks the totals, then the node tree,
 * then the meshes, and the later steps index on the strength of the earlier ones. Collecting
 * triangles recurses through the tree with no checks of its own on depth or mesh indices, so it
 * depends on parse having accepted them.
 */
#include "platform/assets/model_file.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "platform/base/text_file.h"

namespace triform {

namespace {

// tinygltf's file and image hooks: a model is read from its own bytes only.
bool noImage(tinygltf::Image*, const int, std::string*, std::string*, int, int,
             const unsigned char*, int, void*) {
    // Reports success without decoding, so a model with embedded pictures still loads; parse notes
    // only whether a material has a texture.
    return true;
}
// With this answer, a search for a buffer or picture beside the model finds nothing.
bool noFileExists(const std::string&, void*) {
    return false;
}
std::string sameFilePath(const std::string& path, void*) {
    return path;
}
bool noFileRead(std::vector<unsigned char>*, std::string* err, const std::string& path, void*) {
    if (err) *err = "names an outside file (" + path + ")";
    return false;
}
bool noFileWrite(std::string*, const std::string&, const std::vector<unsigned char>&, void*) {
    return false;
}

/// Where accessor `index` lies in its buffer, checked: `components` values of `type` per
/// element. Empty `error` and the first byte and stride on success.
struct Span {
    // Points into the tinygltf model's own buffer, so a Span must not outlive that model.
    const unsigned char* first = nullptr;
    std::size_t stride = 0, count = 0;
    int componentType = 0;
};

// Follows accessor to buffer view to buffer, checking each index before it is used. The component
// type is passed on unchecked beyond having a size, since floats and indices accept different
// ones.
bool span(const tinygltf::Model& m, int index, int type, Span& s, std::string& error) {
    if (index < 0 || static_cast<std::size_t>(index) >= m.accessors.size()) {
        error = "names an accessor it does not have";
        return false;
    }
    const tinygltf::Accessor& a = m.accessors[static_cast<std::size_t>(index)];
    if (a.sparse.isSparse || a.type != type || a.bufferView < 0 ||
        static_cast<std::size_t>(a.bufferView) >= m.bufferViews.size()) {
        error = "has an accessor of a kind the game does not read";
        return false;
    }
    const tinygltf::BufferView& view = m.bufferViews[static_cast<std::size_t>(a.bufferView)];
    if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= m.buffers.size()) {
        error = "has a buffer view without its buffer";
        return false;
    }
    const std::vector<unsigned char>& data = m.buffers[static_cast<std::size_t>(view.buffer)].data;
    const int componentSize =
        tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType));
    const int components = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a.type));
    if (componentSize <= 0 || components <= 0) {
        error = "has an accessor of a kind the game does not read";
        return false;
    }
    const std::size_t element =
        static_cast<std::size_t>(componentSize) * static_cast<std::size_t>(components);
    // A byteStride of 0 means tightly packed: a VEC3 of floats then steps by 3 * 4 = 12 bytes.
    const std::size_t stride = view.byteStride ? view.byteStride : element;
    // Every element inside the view, and the view inside the buffer (no overflow: each figure
    // is first checked against the buffer's size, at most kMaxBytes).
    const std::size_t size = data.size();
    // The last element needs its own size but not a full stride. Three VEC3 floats at stride 16
    // end at 2 * 16 + 12 = 44, so a view of 44 bytes passes although 3 * 16 is 48. A count of 0 is
    // refused before count - 1 can wrap, and the division comes before the multiplication so that
    // the product cannot overflow.
    if (view.byteOffset > size || view.byteLength > size - view.byteOffset || stride < element ||
        a.byteOffset > view.byteLength || a.count > size || a.count == 0 ||
        (a.count - 1) > (view.byteLength - a.byteOffset) / stride ||
        (a.count - 1) * stride + element > view.byteLength - a.byteOffset) {
        error = "has an accessor that reaches outside its buffer";
        return false;
    }
    s.first = data.data() + view.byteOffset + a.byteOffset;
    s.stride = stride;
    s.count = a.count;
    s.componentType = a.componentType;
    return true;
}

// Copies the accessor into `out` as `n` floats per element, replacing what was there. `n` must
// match `type` (3 for VEC3, 2 for VEC2): span checks the range by `type`, while the copy goes by
// `n`.
bool floats(const tinygltf::Model& m, int index, int type, int n, std::vector<float>& out,
            std::string& error) {
    Span s;
    if (!span(m, index, type, s, error)) return false;
    if (s.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT) {
        error = "has vertex data that is not in floats";
        return false;
    }
    out.resize(s.count * static_cast<std::size_t>(n));
    for (std::size_t i = 0; i < s.count; ++i) {
        // memcpy because the file's bytes need not be aligned for a float. Stepping by the stride
        // skips other data interleaved between the elements.
        std::memcpy(&out[i * static_cast<std::size_t>(n)], s.first + i * s.stride,
                    sizeof(float) * static_cast<std::size_t>(n));
        for (int k = 0; k < n; ++k)
            if (!std::isfinite(
                    out[i * static_cast<std::size_t>(n) + static_cast<std::size_t>(k)])) {
                error = "has a vertex value that is not a number";
                return false;
            }
    }
    return true;
}

// Widens 8, 16 or 32 bit indices to 32 bits and checks each against the vertex count, because
// parse uses them to index the vertex arrays directly.
bool indices(const tinygltf::Model& m, int index, std::size_t vertices,
             std::vector<std::uint32_t>& out, std::string& error) {
    Span s;
    if (!span(m, index, TINYGLTF_TYPE_SCALAR, s, error)) return false;
    out.resize(s.count);
    for (std::size_t i = 0; i < s.count; ++i) {
        const unsigned char* p = s.first + i * s.stride;
        switch (s.componentType) {
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                out[i] = *p;
                break;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                std::uint16_t v;
                std::memcpy(&v, p, sizeof v);
                out[i] = v;
                break;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
                std::memcpy(&out[i], p, sizeof(std::uint32_t));
                break;
            // span refuses an empty accessor, so the loop runs at least once and an unsupported
            // type always ends up here.
            default:
                error = "has indices that are not unsigned integers";
                return false;
        }
        // With 4 vertices, 0 to 3 pass and 4 is refused.
        if (out[i] >= vertices) {
            error = "has an index past its vertices";
            return false;
        }
    }
    return true;
}

// Scale first, then rotation, then translation, the order glTF defines for a node.
Vec3 transformPoint(const ModelFile::Node& n, Vec3 p) {
    return n.translation + n.rotation * p.scaled(n.scale);
}

// Normals are divided by the scale so that they stay at right angles to a stretched surface. With
// scale (2, 1, 1), the normal (0.707, 0.707, 0) becomes (0.354, 0.707, 0), and (0.447, 0.894, 0)
// once normalized. Translation plays no part in a direction.
Vec3 transformNormal(const ModelFile::Node& n, Vec3 v) {
    // An axis scaled to almost nothing contributes 0 instead of a huge or infinite value.
    const auto inv = [](float s) { return std::fabs(s) > 1e-6f ? 1.0f / s : 0.0f; };
    return (n.rotation * v.scaled({inv(n.scale.x), inv(n.scale.y), inv(n.scale.z)})).normalized();
}

}  // namespace

bool ModelFile::load(const std::filesystem::path& path, std::string& error) {
    // Cleared here as well as in parse, because a file that cannot be read never gets that far.
    nodes_.clear();
    meshes_.clear();
    std::string bytes;
    if (!TextFile::read(path, kMaxBytes, bytes, error)) {
        error = error == std::strerror(ENOENT) ? "is missing" : "cannot be read (" + error + ")";
        return false;
    }
    return read(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), error);
}

// Parse returns early from many places with its lists half filled. Emptying them here, in one
// place, means a failed read never leaves part of a model.
bool ModelFile::read(const std::uint8_t* bytes, std::size_t size, std::string& error) {
    if (parse(bytes, size, error)) return true;
    nodes_.clear();
    meshes_.clear();
    return false;
}

bool ModelFile::parse(const std::uint8_t* bytes, std::size_t size, std::string& error) {
    nodes_.clear();
    meshes_.clear();
    // Repeated here for callers that pass bytes directly and do not come through load.
    if (size > kMaxBytes) {
        error = "is larger than " + std::to_string(kMaxBytes >> 20) + " MB";
        return false;
    }
    tinygltf::Model m;
    // Exceptions thrown while loading become an ordinary error text, so bad data does not unwind
    // into the caller.
    try {
        tinygltf::TinyGLTF loader;
        loader.SetImageLoader(noImage, nullptr);
        loader.SetFsCallbacks({noFileExists, sameFilePath, noFileRead, noFileWrite, nullptr});
        std::string err, warn;
        if (!loader.LoadBinaryFromMemory(&m, &err, &warn, bytes, static_cast<unsigned>(size))) {
            while (!err.empty() && (err.back() == '\n' || err.back() == ' ')) err.pop_back();
            // The loader's text can be long, so it is cut to 200 characters after its trailing
            // line ends are trimmed.
            error = "is not a glTF binary the game reads (" + err.substr(0, 200) + ")";
            return false;
        }
    } catch (const std::exception& e) {
        error = std::string("is not a glTF binary the game reads (") + e.what() + ")";
        return false;
    }
    // Checked before the loops below, whose work grows with these counts.
    if (m.nodes.size() > kMaxNodes || m.meshes.size() > kMaxMeshes ||
        m.materials.size() > kMaxMaterials) {
        error = "has more nodes, meshes or materials than a model may (" +
                std::to_string(kMaxNodes) + ", " + std::to_string(kMaxMeshes) + ", " +
                std::to_string(kMaxMaterials) + ")";
        return false;
    }
    for (const tinygltf::Image& image : m.images)
        if (!image.uri.empty()) {
            error = "names an outside image";
            return false;
        }

    // The nodes: one parent each at most, and no deeper than kMaxDepth.
    nodes_.resize(m.nodes.size());
    for (std::size_t i = 0; i < m.nodes.size(); ++i) {
        const tinygltf::Node& src = m.nodes[i];
        Node& n = nodes_[i];
        n.name = src.name;
        if (!src.matrix.empty()) {
            error = "gives node \"" + src.name +
                    "\" a matrix; the game reads translation, rotation and scale";
            return false;
        }
        // tinygltf uses -1 for a node without a mesh, so that value passes and is kept.
        if (src.mesh >= static_cast<int>(m.meshes.size()) || src.mesh < -1) {
            error = "gives node \"" + src.name + "\" a mesh it does not have";
            return false;
        }
        n.mesh = src.mesh;
        // tinygltf leaves these vectors empty when the file omits them, and the Node's defaults
        // then stand.
        if (src.translation.size() == 3)
            n.translation = {static_cast<float>(src.translation[0]),
                             static_cast<float>(src.translation[1]),
                             static_cast<float>(src.translation[2])};
        if (src.rotation.size() == 4)
            n.rotation =
                Quat{static_cast<float>(src.rotation[0]), static_cast<float>(src.rotation[1]),
                     static_cast<float>(src.rotation[2]), static_cast<float>(src.rotation[3])}
                    .normalized();
        if (src.scale.size() == 3)
            n.scale = {static_cast<float>(src.scale[0]), static_cast<float>(src.scale[1]),
                       static_cast<float>(src.scale[2])};
        // One test covers all ten values: a NaN or an infinity among them makes the sum NaN or
        // infinite. Finite values so large that their sum overflows are refused too.
        const bool finite = std::isfinite(n.translation.x + n.translation.y + n.translation.z +
                                          n.rotation.x + n.rotation.y + n.rotation.z +
                                          n.rotation.w + n.scale.x + n.scale.y + n.scale.z);
        if (!finite) {
            error = "gives node \"" + src.name + "\" a transform that is not a number";
            return false;
        }
    }
    // Turns the file's child lists into one parent index per node. A parent other than -1 means
    // the child has already been claimed, so a child listed twice fails as well. A node that is
    // its own child is caught here, longer loops in the next step.
    for (std::size_t i = 0; i < m.nodes.size(); ++i)
        for (int child : m.nodes[i].children) {
            if (child < 0 || static_cast<std::size_t>(child) >= nodes_.size() ||
                nodes_[static_cast<std::size_t>(child)].parent != -1 ||
                static_cast<std::size_t>(child) == i) {
                error = "has a node with a missing child or two parents";
                return false;
            }
            nodes_[static_cast<std::size_t>(child)].parent = static_cast<int>(i);
        }
    // Climbs from each node to its root. In a loop such as A to B to A the climb never meets -1,
    // so the depth limit is what ends it. This also bounds the recursion in appendNode.
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        int depth = 0;
        for (int p = nodes_[i].parent; p != -1; p = nodes_[static_cast<std::size_t>(p)].parent)
            if (++depth > kMaxDepth) {
                error =
                    "has nodes nested deeper than " + std::to_string(kMaxDepth) + " (or a cycle)";
                return false;
            }
    }

    // The meshes, as triangles with their material's colour.
    std::size_t primitives = 0, triangles = 0;
    meshes_.resize(m.meshes.size());
    // Shared by all primitives to reuse their memory; each pass refills them completely before
    // reading them.
    std::vector<float> pos, nor, uv;
    std::vector<std::uint32_t> idx;
    for (std::size_t mi = 0; mi < m.meshes.size(); ++mi) {
        for (const tinygltf::Primitive& p : m.meshes[mi].primitives) {
            if (++primitives > kMaxPrimitives) {
                error = "has more than " + std::to_string(kMaxPrimitives) + " primitives";
                return false;
            }
            if (p.mode != TINYGLTF_MODE_TRIANGLES) {
                error = "has a primitive that is not triangles";
                return false;
            }
            // A missing attribute gives -1, which no real accessor has.
            const auto attr = [&](const char* name) {
                const auto it = p.attributes.find(name);
                return it == p.attributes.end() ? -1 : it->second;
            };
            if (attr("POSITION") < 0 || attr("NORMAL") < 0) {
                error = "has a primitive without positions or normals";
                return false;
            }
            if (!floats(m, attr("POSITION"), TINYGLTF_TYPE_VEC3, 3, pos, error) ||
                !floats(m, attr("NORMAL"), TINYGLTF_TYPE_VEC3, 3, nor, error))
                return false;
            const std::size_t count = pos.size() / 3;
            if (nor.size() != pos.size()) {
                error = "has a primitive whose normals and positions differ in number";
                return false;
            }
            // Zeros stand in when there are no texture coordinates, so the corner loop can read
            // `uv` for each vertex without a special case.
            uv.assign(count * 2, 0.0f);
            if (attr("TEXCOORD_0") >= 0) {
                if (!floats(m, attr("TEXCOORD_0"), TINYGLTF_TYPE_VEC2, 2, uv, error)) return false;
                if (uv.size() != count * 2) {
                    error =
                        "has a primitive whose texture coordinates and positions differ in number";
                    return false;
                }
            }
            // Without indices the vertices are taken in order: 6 vertices give 0 to 5, two
            // triangles.
            if (p.indices >= 0) {
                if (!indices(m, p.indices, count, idx, error)) return false;
            } else {
                idx.resize(count);
                for (std::size_t i = 0; i < count; ++i) idx[i] = static_cast<std::uint32_t>(i);
            }
            if (idx.size() % 3 != 0) {
                error = "has a primitive whose corners are not whole triangles";
                return false;
            }
            triangles += idx.size() / 3;
            // Tested before the corners are copied, so a model over the limit does not first grow
            // the mesh list.
            if (triangles > kMaxTriangles) {
                error = "has more than " + std::to_string(kMaxTriangles) + " triangles";
                return false;
            }
            // The fourth value is a flag, not an alpha: 1 when the material has a base colour
            // texture, otherwise 0. A primitive without a material is white with the flag at 0.
            float colour[4] = {1, 1, 1, 0};
            if (p.material >= 0) {
                if (static_cast<std::size_t>(p.material) >= m.materials.size()) {
                    error = "names a material it does not have";
                    return false;
                }
                const auto& pbr =
                    m.materials[static_cast<std::size_t>(p.material)].pbrMetallicRoughness;
                for (std::size_t k = 0; k < 3 && k < pbr.baseColorFactor.size(); ++k)
                    colour[k] = static_cast<float>(std::clamp(pbr.baseColorFactor[k], 0.0, 1.0));
                colour[3] = pbr.baseColorTexture.index >= 0 ? 1.0f : 0.0f;
            }
            // The primitives of a mesh are joined into one list, and shared vertices are written
            // out once per corner: a quad of 4 vertices and 6 indices becomes 6 entries. Three
            // entries in a row therefore always form a triangle, which appendNode relies on when
            // it swaps corners.
            std::vector<ModelVertex>& out = meshes_[mi];
            for (std::uint32_t i : idx) {
                const float* q = &pos[i * 3];
                const float* n = &nor[i * 3];
                out.push_back({q[0], q[1], q[2], n[0], n[1], n[2], uv[i * 2], uv[i * 2 + 1],
                               colour[0], colour[1], colour[2], colour[3]});
            }
        }
    }
    return true;
}

// The first node wins when several share a name; -1 means that none has it.
int ModelFile::find(const std::string& name) const {
    for (std::size_t i = 0; i < nodes_.size(); ++i)
        if (nodes_[i].name == name) return static_cast<int>(i);
    return -1;
}

void ModelFile::appendNode(int node, bool ownTransform, std::vector<ModelVertex>& out) const {
    // This node's triangles and its descendants', each carried up to `node`'s frame (and
    // through `node`'s own transform when asked).
    const std::size_t from = out.size();
    const Node& n = nodes_[static_cast<std::size_t>(node)];
    if (n.mesh >= 0) {
        // A mesh placed by many nodes is copied for each: the whole stays under the cap.
        const auto& mesh = meshes_[static_cast<std::size_t>(n.mesh)];
        // A mesh that would pass the cap is left out whole, with no error, while a smaller one
        // later may still fit. Triangles already in `out` count too.
        if (out.size() + mesh.size() <= kMaxTriangles * 3)
            out.insert(out.end(), mesh.begin(), mesh.end());
    }
    // Children add their triangles already moved into this node's frame, and the loop below then
    // moves them on with this node's own. With a child at (1, 0, 0) under a parent at (0, 2, 0),
    // the child's origin becomes (1, 0, 0) and then (1, 2, 0).
    for (std::size_t i = 0; i < nodes_.size(); ++i)
        if (nodes_[i].parent == node) appendNode(static_cast<int>(i), true, out);
    if (!ownTransform) return;
    // An odd number of negative axes mirrors: (-1, 1, 1) gives -1, while (-1, -1, 1) gives 1 and
    // is only a half turn. Each level decides for itself, so two nested mirrors swap the corners
    // twice and cancel out.
    const bool mirrored = n.scale.x * n.scale.y * n.scale.z < 0;
    for (std::size_t i = from; i < out.size(); ++i) {
        ModelVertex& v = out[i];
        const Vec3 p = transformPoint(n, {v.px, v.py, v.pz});
        const Vec3 q = transformNormal(n, {v.nx, v.ny, v.nz});
        v.px = p.x, v.py = p.y, v.pz = p.z;
        v.nx = q.x, v.ny = q.y, v.nz = q.z;
    }
    // A mirroring scale turns the triangles round: put them back counter-clockwise.
    if (mirrored)
        for (std::size_t i = from; i + 2 < out.size(); i += 3) std::swap(out[i + 1], out[i + 2]);
}

// Appends to `out` without clearing it. A valid index gives that node and its descendants in the
// node's own frame, leaving its own transform to the caller. Any other index gives the whole model
// with the root transforms applied, and that includes the -1 find returns for an unknown name.
void ModelFile::triangles(int node, std::vector<ModelVertex>& out) const {
    if (node >= 0 && static_cast<std::size_t>(node) < nodes_.size()) {
        appendNode(node, false, out);
        return;
    }
    for (std::size_t i = 0; i < nodes_.size(); ++i)
        if (nodes_[i].parent == -1) appendNode(static_cast<int>(i), true, out);
}

}  // namespace triform
