// Reading model files: a model the modeller writes reads back to its nodes, frames and colours,
// and every kind of damaged, hostile or oversized file is refused with a message saying what
// is wrong, never a crash or an exception.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/assets/model_file.h"
#include "tests/support/hostile_files.h"
#include "tests/support/temp_folder.h"
#include "tools/assetgen/model.h"

namespace triform {
namespace {

using test::TempFolder;
using Bytes = std::vector<std::uint8_t>;

// A body with a painted box at its origin and, 1 m to its right, a wheel node holding a grey
// box of 0.2 m at the wheel's origin.
Bytes twoNodes() {
    // Body is created first and Wheel second, so the damage table can reach them as nodes 0 and 1.
    // The two paints differ in colour and in the last flag, which the frame test sees again as a
    // vertex alpha of 1 for the body and 0 for the wheel.
    assetgen::Model m;
    const int paint = m.paint(1, 1, 1, true), grey = m.paint(0.5f, 0.5f, 0.5f);
    const int body = m.node("Body");
    m.mesh(body).box({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, paint);
    // The offset is relative to Body, which stands at the origin. The wheel's box is therefore
    // centred on x = 0 when its node is read alone and on x = 1 when it is read as part of Body.
    const int wheel = m.node("Wheel", body, {1, 0, 0});
    m.mesh(wheel).box({-0.1f, -0.1f, -0.1f}, {0.1f, 0.1f, 0.1f}, grey);
    return m.glb();
}

// The file's JSON and binary chunk, to damage one and pack them again.
struct Glb {
    nlohmann::json json;
    Bytes bin;
};

// Expects a well-formed file with the JSON chunk first and the binary chunk straight after it. The
// first chunk's length is at byte 12 and its data at byte 20, after the 12-byte file header and
// the 8-byte chunk header.
Glb unpack(const Bytes& b) {
    const auto u32 = [&](std::size_t at) {
        std::uint32_t v;
        // Copied rather than read through a cast pointer, because a length may stand at an address
        // not aligned for a 32-bit integer.
        std::memcpy(&v, &b[at], 4);
        return v;
    };
    const std::uint32_t jsonLength = u32(12);
    Glb g;
    g.json = nlohmann::json::parse(b.begin() + 20, b.begin() + 20 + jsonLength);
    // The second chunk begins where the JSON ends. With 400 bytes of JSON its length is at byte
    // 420 and its data at 428.
    const std::size_t binAt = 20 + jsonLength;
    g.bin.assign(b.begin() + static_cast<long>(binAt + 8),
                 b.begin() + static_cast<long>(binAt + 8 + u32(binAt)));
    return g;
}

// The inverse of unpack, with every length worked out afresh, so damaged JSON of another size
// still sits in a correct container and the reader gets as far as the damage itself. The JSON is
// padded with spaces to a multiple of four: 102 bytes become 104.
Bytes pack(const Glb& g) {
    std::string text = g.json.dump();
    while (text.size() % 4) text.push_back(' ');
    Bytes out;
    const auto put = [&](std::uint32_t v) {
        // Lowest byte first whatever the host's byte order: 2 is written as 02 00 00 00.
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    put(0x46546C67);
    put(2);
    // The 28 is the 12-byte file header plus two chunk headers of 8 bytes each. The binary data
    // needs no padding here, since the table's entries change its bytes in place and never its
    // size.
    put(static_cast<std::uint32_t>(28 + text.size() + g.bin.size()));
    put(static_cast<std::uint32_t>(text.size()));
    put(0x4E4F534A);
    out.insert(out.end(), text.begin(), text.end());
    put(static_cast<std::uint32_t>(g.bin.size()));
    put(0x004E4942);
    out.insert(out.end(), g.bin.begin(), g.bin.end());
    return out;
}

// The mean of the vertices in [from, to), which must not be empty because the sum is divided by
// their count. In a box's triangle list the two corners on each face's diagonal count twice, but
// they lie opposite each other, so the mean is still the box's centre.
Vec3 centre(const std::vector<ModelVertex>& v, std::size_t from, std::size_t to) {
    Vec3 c;
    for (std::size_t i = from; i < to; ++i) c += Vec3{v[i].px, v[i].py, v[i].pz};
    return c * (1.0f / static_cast<float>(to - from));
}

TEST(ModelFile, ANodeIsDrawnInItsOwnFrameAndTheWholeModelInTheFilesFrame) {
    ModelFile model;
    std::string error;
    const Bytes bytes = twoNodes();
    ASSERT_TRUE(model.read(bytes.data(), bytes.size(), error)) << error;
    ASSERT_EQ(model.nodes().size(), 2u);
    const int body = model.find("Body"), wheel = model.find("Wheel");
    ASSERT_GE(body, 0);
    ASSERT_GE(wheel, 0);
    EXPECT_EQ(model.find("Tail"), -1);
    EXPECT_EQ(model.nodes()[static_cast<std::size_t>(wheel)].parent, body);

    // The wheel alone: at its own origin, grey and not painted.
    std::vector<ModelVertex> w;
    model.triangles(wheel, w);
    // A box has 6 faces of 2 triangles with 3 vertices each, 36 in all, with no vertices shared
    // between triangles.
    ASSERT_EQ(w.size(), 36u);
    EXPECT_NEAR(centre(w, 0, w.size()).x, 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(w[0].r, 0.5f);
    EXPECT_EQ(w[0].a, 0.0f);
    // The body: its painted box, then the wheel carried 1 m to the right.
    std::vector<ModelVertex> b;
    model.triangles(body, b);
    ASSERT_EQ(b.size(), 72u);
    EXPECT_EQ(b[0].a, 1.0f);
    // The node's own box comes first and its child's after it, so vertices 36 to 71 are the
    // wheel's.
    EXPECT_NEAR(centre(b, 36, 72).x, 1.0f, 1e-5f);
    // Every face turns outwards: its normal agrees with the winding and points away from
    // its box's centre.
    for (std::size_t i = 0; i < b.size(); i += 3) {
        const Vec3 p0{b[i].px, b[i].py, b[i].pz}, p1{b[i + 1].px, b[i + 1].py, b[i + 1].pz},
            p2{b[i + 2].px, b[i + 2].py, b[i + 2].pz};
        const Vec3 n{b[i].nx, b[i].ny, b[i].nz};
        const Vec3 boxCentre = i < 36 ? Vec3{} : Vec3{1, 0, 0};
        // The cross product of two edges gives the direction the winding faces. A positive dot
        // product means that the stored normal lies on the same side.
        EXPECT_GT((p1 - p0).cross(p2 - p0).dot(n), 0) << "triangle " << i / 3;
        // Winding and normal could agree and still both point inwards. Any corner of a face will
        // do for this check, as all of them lie equally far out along its normal.
        EXPECT_GT((p0 - boxCentre).dot(n), 0) << "triangle " << i / 3;
    }
    std::vector<ModelVertex> all;
    // An index of -1 asks for the whole model. The count equals Body's own because Body is the
    // only root and Wheel hangs below it.
    model.triangles(-1, all);
    EXPECT_EQ(all.size(), 72u);
}

TEST(ModelFile, TheModellerWritesTheSameBytesEveryTime) {
    EXPECT_EQ(twoNodes(), twoNodes());
}

// One way to break a good file: a label for failure reports, the edit to make on the unpacked
// file, and the text that the refusal must contain.
struct Damage {
    const char* what;
    std::function<void(Glb&)> damage;
    const char* message;  // a part of the error
};

TEST(ModelFile, DamagedFilesAreRefusedWithWhatIsWrong) {
    // Each entry breaks one thing, so the message shows which check caught it. Wheel (1) is
    // already Body's child: naming itself gives it a second parent, while naming Body (0) closes a
    // loop.
    const Damage table[] = {
        {"a buffer named by a uri",
         [](Glb& g) {
             g.json["buffers"].push_back({{"byteLength", 16}, {"uri", "secret.bin"}});
         },
         "not a glTF binary"},
        {"an accessor longer than its view",
         [](Glb& g) { g.json["accessors"][0]["count"] = 100000; }, "outside its buffer"},
        {"a view past the buffer's end",
         [](Glb& g) { g.json["bufferViews"][0]["byteOffset"] = 1u << 30; }, "outside its buffer"},
        {"an index past the vertices",
         [](Glb& g) {
             const auto& view =
                 g.json["bufferViews"][g.json["accessors"][3]["bufferView"].get<int>()];
             const std::size_t at = view["byteOffset"].get<std::size_t>();
             // Read lowest byte first, ff 7f is 32767, far beyond the few dozen vertices of a box.
             g.bin[at] = 0xff, g.bin[at + 1] = 0x7f;
         },
         "index past its vertices"},
        {"a node that is its own child", [](Glb& g) { g.json["nodes"][1]["children"] = {1}; },
         "two parents"},
        {"a cycle of two nodes", [](Glb& g) { g.json["nodes"][1]["children"] = {0}; },
         "or a cycle"},
        {"a missing child", [](Glb& g) { g.json["nodes"][0]["children"] = {7}; }, "missing child"},
        {"lines instead of triangles",
         [](Glb& g) { g.json["meshes"][0]["primitives"][0]["mode"] = 1; }, "not triangles"},
        {"positions as bytes", [](Glb& g) { g.json["accessors"][0]["componentType"] = 5121; },
         "not in floats"},
        {"a not-a-number vertex",
         [](Glb& g) {
             const float nan = std::nanf("");
             std::memcpy(&g.bin[g.json["bufferViews"][0]["byteOffset"].get<std::size_t>()], &nan,
                         4);
         },
         "not a number"},
        {"a node with a matrix",
         [](Glb& g) {
             // This is the identity matrix, which would move nothing: the reader refuses any
             // matrix, not only one that changes the node.
             g.json["nodes"][0]["matrix"] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
         },
         "matrix"},
        {"no normals",
         [](Glb& g) { g.json["meshes"][0]["primitives"][0]["attributes"].erase("NORMAL"); },
         "without positions or normals"},
        {"too many nodes",
         [](Glb& g) {
             for (int i = 0; i < 600; ++i) g.json["nodes"].push_back({{"name", "n"}});
         },
         "more nodes"},
        {"nodes nested too deep",
         [](Glb& g) {
             // Hangs each new node under the last one, starting from Wheel. The chain runs 0, 1, 2
             // and on to 41, which is 42 levels with one parent each, so only the depth is wrong.
             for (int i = 0; i < 40; ++i) {
                 const int at = static_cast<int>(g.json["nodes"].size());
                 g.json["nodes"].push_back({{"name", "n"}});
                 g.json["nodes"][at - 1]["children"] = {at};
             }
         },
         "deeper than"},
        {"an image outside the file",
         [](Glb& g) {
             g.json["images"][0] = {{"uri", "skin.png"}};
         },
         "outside"},
        {"a material it does not have",
         [](Glb& g) { g.json["meshes"][0]["primitives"][0]["material"] = 9; },
         "material it does not have"},
    };
    for (const Damage& d : table) {
        // Unpacked anew for every entry, so that no damage carries over to the next.
        Glb g = unpack(twoNodes());
        d.damage(g);
        const Bytes bytes = pack(g);
        ModelFile model;
        std::string error;
        EXPECT_FALSE(model.read(bytes.data(), bytes.size(), error)) << d.what;
        EXPECT_NE(error.find(d.message), std::string::npos) << d.what << ": " << error;
        // A refused read must leave no half-read nodes behind for a caller to draw.
        EXPECT_TRUE(model.nodes().empty()) << d.what;
    }
}

TEST(ModelFile, FilesThatAreNotModelsOrCannotBeReadAreRefused) {
    TempFolder dir;
    const Bytes good = twoNodes();
    {
        // The inner block closes both files before they are loaded; otherwise part of the cut file
        // could still be waiting in the stream's buffer.
        std::ofstream(dir / "text.glb") << "{\"asset\": {\"version\": \"2.0\"}}";
        std::ofstream cut(dir / "cut.glb", std::ios::binary);
        cut.write(reinterpret_cast<const char*>(good.data()), static_cast<long>(good.size() / 2));
    }
    std::vector<std::pair<std::filesystem::path, std::string>> table{
        {dir / "text.glb", "is not a glTF binary"},
        {dir / "cut.glb", "is not a glTF binary"},
    };
    // A pipe, /dev/zero, a folder, a file past the cap and a missing one: refused unread.
    for (const test::UnreadableFile& u :
         test::unreadableFiles(dir.path(), ModelFile::kMaxBytes, "glTF"))
        table.push_back({u.file, u.file.filename() == "missing" ? "is missing" : u.why});
    // The messages are matched as parts of the error, so the reader may put the file's name or
    // other detail around them.
    for (const auto& [file, message] : table) {
        ModelFile model;
        std::string error;
        EXPECT_FALSE(model.load(file, error)) << file;
        EXPECT_NE(error.find(message), std::string::npos) << file << ": " << error;
    }
}

}  // namespace
}  // namespace triform
