// The navigation mesh built once: a mesh made again from its tiles is the same mesh, the store
// answers the same geometry from memory and from baked files, and a baked file that is damaged,
// foreign or stale is refused and the mesh built instead.

#include "platform/nav/nav_mesh_store.h"

#include <DetourNavMesh.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/nav/nav_mesh_file.h"
#include "platform/nav/nav_world.h"
#include "tests/platform/nav/nav_test_levels.h"

namespace triform {
namespace {

namespace fs = std::filesystem;

// Two levels larger than a tile, so that the stitching of tiles is part of what must match.
NavGeometry streets(float shift = 0) {
    NavGeometry g;
    g.addFloor(0, 0, 90, 90);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const float x = 15.0f + 30.0f * static_cast<float>(i) + shift;
            g.addBox({x, 2, 15.0f + 30.0f * static_cast<float>(j)}, {6, 2, 6});
        }
    }
    return g;
}

// A walk of several agents through the streets, and answers to queries all over the level: equal
// bit for bit only when the meshes are the same, reference for reference.
std::vector<float> behaviour(NavMesh mesh) {
    std::vector<float> out;
    for (int k = 0; k < 9; ++k) {
        const Vec3 p{5.0f + 10.0f * static_cast<float>(k), 0.3f,
                     88.0f - 9.0f * static_cast<float>(k)};
        if (const auto c = mesh.closestPoint(p)) out.insert(out.end(), {c->x, c->y, c->z});
        for (const Vec3& c : mesh.findPath(p, {85, 0, 5})) out.insert(out.end(), {c.x, c.y, c.z});
    }
    NavWorld world(std::move(mesh));
    std::vector<NavAgentId> agents;
    for (int k = 0; k < 6; ++k) {
        agents.push_back(world.addAgent({2.0f + 2.0f * static_cast<float>(k), 0, 2}));
        world.setDestination(agents.back(), {88, 0, 88.0f - 3.0f * static_cast<float>(k)});
    }
    for (int s = 0; s < 300; ++s) world.update(0.02f);
    for (const NavAgentId a : agents) {
        const Vec3 p = world.position(a);
        out.insert(out.end(), {p.x, p.y, p.z});
    }
    return out;
}

bool sameBits(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

TEST(NavMeshTiles, AMeshMadeFromItsTilesIsTheSameMesh) {
    const NavMesh built = NavMesh::build(streets());
    ASSERT_TRUE(built.valid()) << built.error();
    ASSERT_TRUE(built.tiles());
    ASSERT_GT(built.tileCount(), 1);
    const NavMesh again = NavMesh::fromTiles(built.tiles());
    ASSERT_TRUE(again.valid()) << again.error();
    EXPECT_EQ(again.polygonCount(), built.polygonCount());
    EXPECT_EQ(again.tileCount(), built.tileCount());
    // The first mesh is untouched by the second (each links its own copy of the tiles).
    const std::vector<float> fromTiles = behaviour(NavMesh::fromTiles(built.tiles()));
    const std::vector<float> fresh = behaviour(NavMesh::build(streets()));
    ASSERT_GT(fresh.size(), 60u);
    EXPECT_TRUE(sameBits(fromTiles, fresh));
    EXPECT_FALSE(NavMesh::fromTiles(nullptr).valid());
}

// A folder of baked files of its own, emptied at the start of each test; the global store is
// cleared and pointed back at no folder afterwards.
class NavMeshStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "triform-navstore-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        store().clear();
        store().setBakedFolder({});
    }
    void TearDown() override {
        store().clear();
        store().setBakedFolder({});
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    static NavMeshStore& store() { return NavMeshStore::global(); }
    NavMesh get(const NavGeometry& g, const NavBuildSettings& s = {}) {
        problem_.clear();
        return store().get(g, s, "test", problem_);
    }
    fs::path fileFor(const NavGeometry& g) const {
        return dir_ / NavMeshStore::fileNameOf(NavMeshStore::keyOf(g, {}));
    }
    fs::path dir_;
    std::string problem_;
};

TEST_F(NavMeshStoreTest, TheSameGeometryIsBuiltOnceAndAnyChangeBuildsAgain) {
    NavBuildSettings coarser;
    coarser.cellSize = 0.4f;
    NavGeometry nudged = streets();
    nudged.addBox({45, 0.5f, 45}, {0.5f, 0.5f, 0.5f});
    struct Step {
        const char* what;
        NavGeometry geometry;
        NavBuildSettings settings;
        std::uint64_t built, fromMemory;
    };
    const Step steps[] = {
        {"first time", streets(), {}, 1, 0},
        {"the same again", streets(), {}, 1, 1},
        {"a building moved by a thousandth", streets(0.001f), {}, 2, 1},
        {"a box added", nudged, {}, 3, 1},
        {"other settings", streets(), coarser, 4, 1},
        {"the first again", streets(), {}, 4, 2},
    };
    for (const Step& s : steps) {
        const NavMesh mesh = get(s.geometry, s.settings);
        EXPECT_TRUE(mesh.valid()) << s.what;
        EXPECT_EQ(store().counts().built, s.built) << s.what;
        EXPECT_EQ(store().counts().fromMemory, s.fromMemory) << s.what;
        EXPECT_TRUE(problem_.empty()) << s.what;
    }
    EXPECT_TRUE(sameBits(behaviour(get(streets())), behaviour(NavMesh::build(streets()))));
}

TEST_F(NavMeshStoreTest, MemoryKeepsTheMeshesUsedLast) {
    auto level = [](int i) {
        NavGeometry g;
        g.addFloor(0, 0, 10.0f + static_cast<float>(i), 10);
        return g;
    };
    const int kept = static_cast<int>(NavMeshStore::kMaxKept);
    for (int i = 0; i <= kept; ++i) get(level(i));  // level 0 is the one used longest ago
    EXPECT_EQ(store().counts().built, static_cast<std::uint64_t>(kept + 1));
    get(level(kept));
    EXPECT_EQ(store().counts().fromMemory, 1u);
    get(level(0));
    EXPECT_EQ(store().counts().built, static_cast<std::uint64_t>(kept + 2));
}

TEST_F(NavMeshStoreTest, ABakedFileIsReadInsteadOfBuilding) {
    store().setBakedFolder(dir_, true);
    const NavMesh built = get(streets());
    ASSERT_TRUE(built.valid());
    EXPECT_EQ(store().counts().written, 1u);
    ASSERT_TRUE(fs::is_regular_file(fileFor(streets())));

    store().clear();  // a new run: nothing in memory
    store().setBakedFolder(dir_);
    const NavMesh read = get(streets());
    EXPECT_EQ(store().counts().fromFile, 1u);
    EXPECT_EQ(store().counts().built, 0u);
    EXPECT_TRUE(problem_.empty()) << problem_;
    EXPECT_TRUE(sameBits(behaviour(NavMesh::fromTiles(read.tiles())),
                         behaviour(NavMesh::build(streets()))));
    // Other geometry has no file: built, and nothing is written when the store only reads.
    get(streets(1.0f));
    EXPECT_EQ(store().counts().built, 1u);
    EXPECT_FALSE(fs::exists(fileFor(streets(1.0f))));
}

// Whatever lies where the baked file should be, the level gets its mesh (built), and a file
// that is there but unusable is named in the problem.
TEST_F(NavMeshStoreTest, AnUnusableBakedFileIsRefusedAndTheMeshBuilt) {
    store().setBakedFolder(dir_, true);
    get(streets());
    std::ifstream in(fileFor(streets()), std::ios::binary);
    const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(good.size(), 1000u);
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
    };
    auto writeBytes = [](const fs::path& p, const std::string& bytes) {
        std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
    };
    const Case cases[] = {
        {"empty", [&](const fs::path& p) { writeBytes(p, ""); }},
        {"cut short", [&](const fs::path& p) { writeBytes(p, good.substr(0, good.size() / 2)); }},
        {"one byte changed",
         [&](const fs::path& p) {
             std::string b = good;
             b[b.size() / 2] = static_cast<char>(b[b.size() / 2] ^ 0x10);
             writeBytes(p, b);
         }},
        {"another file's key (a stale file under this name)",
         [&](const fs::path& p) {
             writeBytes(p, NavMeshFile::encode(NavMeshStore::keyOf(streets(1.0f), {}),
                                               *NavMesh::build(streets(1.0f)).tiles()));
         }},
        {"a folder",
         [](const fs::path& p) {
             fs::remove(p);
             fs::create_directory(p);
         }},
        {"a named pipe",
         [](const fs::path& p) {
             fs::remove(p);
             ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0);
         }},
    };
    store().setBakedFolder(dir_);
    for (const Case& c : cases) {
        const fs::path file = fileFor(streets());
        std::error_code ec;
        fs::remove_all(file, ec);
        writeBytes(file, good);
        c.make(file);
        store().clear();
        const NavMesh mesh = get(streets());
        EXPECT_TRUE(mesh.valid()) << c.what;
        EXPECT_EQ(store().counts().built, 1u) << c.what;
        EXPECT_EQ(store().counts().badFiles, 1u) << c.what;
        EXPECT_NE(problem_.find(file.filename().string()), std::string::npos) << c.what;
        fs::remove_all(file, ec);
    }
}

// A file whose checksum is right but whose tiles are not what Detour expects (a file made by
// something other than the baker) is refused by the tile check before Detour reads it.
TEST(NavMeshFile, TilesAreCheckedAsDetourReadsThem) {
    const NavMesh mesh = NavMesh::build(streets());
    const std::string key = NavMeshStore::keyOf(streets(), {});
    const NavMeshTiles& good = *mesh.tiles();
    struct Case {
        const char* what;
        std::function<void(std::vector<unsigned char>&)> damage;
    };
    auto header = [](std::vector<unsigned char>& t) {
        return reinterpret_cast<dtMeshHeader*>(t.data());
    };
    auto firstPoly = [](std::vector<unsigned char>& t) {
        const std::size_t verts = (sizeof(dtMeshHeader) + 3) & ~std::size_t{3};
        const int vertCount = reinterpret_cast<dtMeshHeader*>(t.data())->vertCount;
        return reinterpret_cast<dtPoly*>(t.data() + verts +
                                         12 * static_cast<std::size_t>(vertCount));
    };
    const Case cases[] = {
        {"nothing", [](std::vector<unsigned char>&) {}},
        {"another magic", [&](std::vector<unsigned char>& t) { header(t)->magic ^= 1; }},
        {"one vertex more than the data holds",
         [&](std::vector<unsigned char>& t) { header(t)->vertCount += 1; }},
        {"a negative count", [&](std::vector<unsigned char>& t) { header(t)->maxLinkCount = -4; }},
        {"a byte too many", [](std::vector<unsigned char>& t) { t.push_back(0); }},
        {"a polygon vertex past the end",
         [&](std::vector<unsigned char>& t) { firstPoly(t)->verts[0] = 0xfff0; }},
        {"a neighbour past the end",
         [&](std::vector<unsigned char>& t) { firstPoly(t)->neis[0] = 0x7ff0; }},
    };
    for (const Case& c : cases) {
        NavMeshTiles tiles = good;
        c.damage(tiles.tiles[0]);
        std::string error;
        bool stale = true;
        const auto read =
            NavMeshFile::decode(NavMeshFile::encode(key, tiles), key, {}, error, stale);
        EXPECT_FALSE(stale) << c.what;
        if (std::string(c.what) == "nothing") {
            ASSERT_TRUE(read) << error;
            EXPECT_EQ(read->tiles, good.tiles);
            EXPECT_EQ(read->polygonCount, good.polygonCount);
        } else {
            EXPECT_FALSE(read) << c.what;
            EXPECT_NE(error.find("tile 0"), std::string::npos) << c.what << ": " << error;
        }
    }
    std::string error;
    bool stale = false;
    EXPECT_FALSE(NavMeshFile::decode(NavMeshFile::encode(key, good), key + "x", {}, error, stale));
    EXPECT_TRUE(stale);
}

}  // namespace
}  // namespace triform
