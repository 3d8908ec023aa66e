// Scene files: good files build the tree with their fields; bad files are rejected whole with
// a message naming the file, line, object and field, and the world is left as it was.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>

#include "platform/scene/json_lines.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/world.h"

namespace triform {
namespace {

namespace fs = std::filesystem;

// A component with one field for each kind of value a scene file can set here, so that one class
// serves both the good files and the table of bad ones.
struct Probe : Component {
    int count = 0;
    float speed = 1;
    bool flag = false;
    std::string label;
    Vec3 offset;
    ObjectRef other;
    std::vector<ObjectRef> list;
    // In a file this is the path of an object, but what gets stored is the Probe on that object,
    // so the load fails when the object carries none.
    Ref<Probe> peer;
    std::vector<std::string> wakes;  // not declared: scene files cannot set it

    // The names given here are the only ones a file may use for a Probe. A range() applies to the
    // field declared just before it, so moving a line moves its bounds. For a vector each part is
    // checked: the offset [0, 1e30, 0] fails on its second part alone.
    static void reflect(ClassBuilder<Probe>& c) {
        c.field("count", &Probe::count)
            .field("speed", &Probe::speed)
            .range(0, 100)
            .field("flag", &Probe::flag)
            .field("label", &Probe::label)
            .field("offset", &Probe::offset)
            .range(-10, 10)
            .field("other", &Probe::other)
            .field("list", &Probe::list)
            .field("peer", &Probe::peer);
    }
};

// Each test writes real files to a folder of its own and loads them into a fresh world. The
// journal belongs to that world, so errors() sees only what this test caused.
class SceneFiles : public ::testing::Test {
protected:
    void SetUp() override {
        Registry::global().add<Probe>("Probe");
        // The counter separates tests that run in one process and the process id separates
        // processes running at the same time, so no test reads or deletes another's files.
        static std::atomic<int> n{0};
        dir_ = fs::temp_directory_path() /
               ("triform-scene-files-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
        // This makes dir_ as well as the folder inside it. Opening a file for writing creates no
        // folders, so both must exist before write() is called.
        fs::create_directories(dir_ / "prefabs");
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // a following load() reads it. Writing the same name again replaces the file.
    void write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / name) << text;
    }
    // The file is read from the temporary folder but reported under "scenes/", so expected
    // messages stay the same whatever the folder is called.
    bool load(const std::string& name) {
        return loadSceneFile(world_, dir_ / name, "scenes/" + name);
    }
    // rfind with position 0 matches only at the start of a line, so a journal line that merely
    // mentions the prefix further on is left out. The result is empty when nothing failed.
    std::string errors() {
        std::string all;
        for (const auto& l : world_.journal().lines())
            if (l.rfind("log-error ", 0) == 0) all += l + "\n";
        return all;
    }

    fs::path dir_;
    World world_;
};

TEST_F(SceneFiles, GoodFileBuildsTreeFieldsAndReferences) {
    // A names /B and /B/C before the file comes to them, so references have to be resolved against
    // the whole scene and not just the objects read so far.
    write("good.json", R"({
  "scene": "Good",
  "objects": [
    {"name": "A", "tag": "Player", "position": [1, 2, 3], "rotation": [0, 90, 0],
     "components": [{"type": "Probe", "count": 7, "speed": 2.5, "flag": true, "label": "hi",
                     "offset": [0, 1, 0], "other": "/B/C", "list": ["/B", "/B/C"], "peer": "/B"}]},
    {"name": "B", "active": false, "components": [{"type": "Probe", "enabled": false}],
     "children": [{"name": "C"}]}
  ]
})");
    ASSERT_TRUE(load("good.json")) << errors();
    SceneObject* a = world_.findByPath("/A");
    // B is inactive in the file, and C sits below it. Both must still be found by path, and be
    // valid targets for references.
    SceneObject* b = world_.findByPath("/B");
    SceneObject* c = world_.findByPath("/B/C");
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->tag(), "Player");
    EXPECT_FALSE(b->activeSelf());
    EXPECT_NEAR(a->transform().eulerAngles().y, 90.0f, 1e-3f);
    auto* p = a->getComponent<Probe>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->count, 7);
    EXPECT_FLOAT_EQ(p->speed, 2.5f);
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->label, "hi");
    EXPECT_EQ(p->other.get(), c);
    ASSERT_EQ(p->list.size(), 2u);
    EXPECT_EQ(p->list[1].get(), c);
    // The file gives the object path "/B" for both list[0] and peer; the type of the field decides
    // whether the object or its Probe is stored.
    EXPECT_EQ(p->peer.get(), b->getComponent<Probe>());
    EXPECT_FALSE(b->getComponent<Probe>()->enabled());
}

TEST_F(SceneFiles, IncludeReadsPrefabAndOverrides) {
    write("prefabs/car.json", R"({"name": "Car", "position": [0, 0, 0],
  "children": [{"name": "Wheel", "components": [{"type": "Probe", "count": 4}]}]})");
    // Keys beside "include" replace those of the prefab's root: the name becomes Car2 and x
    // becomes 5 instead of 0. Parts below the root come through unchanged, so Wheel keeps its
    // count of 4 and is found under the new name.
    write(
        "inc.json",
        R"({"objects": [{"include": "prefabs/car.json", "name": "Car2", "position": [5, 0, 0]}]})");
    ASSERT_TRUE(load("inc.json")) << errors();
    SceneObject* wheel = world_.findByPath("/Car2/Wheel");
    ASSERT_NE(wheel, nullptr);
    EXPECT_EQ(wheel->getComponent<Probe>()->count, 4);
    EXPECT_FLOAT_EQ(world_.findByPath("/Car2")->transform().position().x, 5.0f);
}

TEST_F(SceneFiles, RelativeReferencesInAPrefabPointAtEachCopysOwnParts) {
    write("prefabs/guard.json", R"({"name": "Guard", "components": [{"type": "Probe", "count": 1,
    "other": "./Gun/Muzzle", "list": [".", "./Gun"], "peer": "."}],
  "children": [{"name": "Gun", "children": [{"name": "Muzzle"}]}]})");
    // The same prefab is included twice under different names. An absolute path in it could fit
    // only one copy, while "./Gun/Muzzle" has to lead to /Level/GuardA/Gun/Muzzle in one and
    // /Level/GuardB/Gun/Muzzle in the other.
    write("two.json", R"({"objects": [{"name": "Level", "children": [
    {"include": "prefabs/guard.json", "name": "GuardA"},
    {"include": "prefabs/guard.json", "name": "GuardB"}]}]})");
    ASSERT_TRUE(load("two.json")) << errors();
    for (const char* guard : {"/Level/GuardA", "/Level/GuardB"}) {
        SceneObject* g = world_.findByPath(guard);
        ASSERT_NE(g, nullptr) << guard;
        auto* p = g->getComponent<Probe>();
        EXPECT_EQ(p->other.get(), world_.findByPath(std::string(guard) + "/Gun/Muzzle")) << guard;
        ASSERT_EQ(p->list.size(), 2u);
        EXPECT_EQ(p->list[0].get(), g) << guard;
        EXPECT_EQ(p->list[1].get(), world_.findByPath(std::string(guard) + "/Gun")) << guard;
        // For a component reference "." means the Probe on the guard itself, so the component
        // points at itself.
        EXPECT_EQ(p->peer.get(), p) << guard;
    }
}

// One row of the table below. The message needs to be only a part of the error text, so a row can
// stop at the line number or leave out the file name.
struct BadCase {
    std::string what;
    std::string text;
    std::string message;      // must appear in the error lines
    std::string prefab = {};  // when given, written to prefabs/p.json
};

// A scene of `depth` arrays nested in one another.
std::string nestedArrays(int depth) {
    // The outer object is level 1 and the first bracket of "scene" stands in column 26 as level 2.
    // The 200th bracket is therefore level 201, in column 26 + 199 = 225, which is the position
    // the table expects. Changing this text shifts that number.
    return "{\"objects\": [], \"scene\": " + std::string(static_cast<std::size_t>(depth), '[') +
           std::string(static_cast<std::size_t>(depth), ']') + "}";
}

// A scene whose root has children nested `depth` deep, each with one child.
std::string nestedChildren(int depth) {
    // Each turn opens two JSON levels, an object and a list, with 27 characters. After the 13
    // characters and two levels of the opening, 99 turns reach level 200, so the next brace, in
    // column 13 + 99 * 27 + 1 = 2687, is one too deep. With kMaxChildDepth + 2 turns the text is
    // only 134 levels deep, so the limit on children is met and not the one on JSON.
    std::string open, close;
    for (int i = 0; i < depth; ++i) {
        open += "{\"name\": \"C\", \"children\": [";
        close += "]}";
    }
    return "{\"objects\": [" + open + close + "]}";
}

// A prefab whose root has `count` children, each an include of `file` (itself, or a leaf).
std::string including(const std::string& file, int count) {
    // With its own path as `file`, the prefab grows tenfold at each level for a count of ten, so
    // loading must stop at the depth limit. With the leaf and kMaxIncludes children, including the
    // prefab twice passes the limit on the total while the nesting stays shallow.
    std::string children;
    for (int i = 0; i < count; ++i)
        children += std::string(i ? "," : "") + "{\"include\": \"" + file + "\", \"name\": \"N" +
                    std::to_string(i) + "\"}";
    return "{\"name\": \"P\", \"children\": [" + children + "]}";
}

// A root with `count` empty children.
std::string manyObjects(int count) {
    // Root counts as an object too, so kMaxObjects + 1 children make a scene two past the limit.
    std::string children;
    for (int i = 0; i < count; ++i)
        children += std::string(i ? "," : "") + "{\"name\": \"O" + std::to_string(i) + "\"}";
    return "{\"objects\": [{\"name\": \"Root\", \"children\": [" + children + "]}]}";
}

// Every row runs as a test of its own, with a new folder and world, so errors from one row cannot
// satisfy another.
class BadSceneFiles : public SceneFiles, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadSceneFiles, RejectedWholeWithFileLineObjectAndField) {
    const BadCase& c = GetParam();
    // Put there before the load, so the checks at the end can tell a world left alone from one
    // that was cleared or partly filled.
    world_.createObject("Existing");
    write("bad.json", c.text);
    if (!c.prefab.empty()) write("prefabs/p.json", c.prefab);
    // Written for every row, though only the include fan-out reads it.
    write("leaf.json", "{\"name\": \"Leaf\"}");
    EXPECT_FALSE(load("bad.json"));
    const std::string e = errors();
    EXPECT_NE(e.find(c.message), std::string::npos) << c.what << "\n" << e;
    EXPECT_NE(e.find("scenes/bad.json: the scene was not loaded"), std::string::npos);
    // Nothing of the bad file stays; what was there is untouched.
    ASSERT_EQ(world_.roots().size(), 1u);
    EXPECT_EQ(world_.roots()[0]->name(), "Existing");
    // A frame must still run after the rejection; work left queued for half-built objects would
    // surface here.
    world_.runFrame(1.0 / 60);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadSceneFiles,
    ::testing::Values(
        BadCase{"syntax", "{\n  \"objects\": [\n    {\"name\": \"A\",}\n  ]\n}",
                "scenes/bad.json:3:"},
        BadCase{"wrong field type",
                "{\"objects\": [\n {\"name\": \"A\",\n  \"components\": [{\"type\": \"Probe\",\n   "
                "\"count\": \"seven\"}]}]}",
                "scenes/bad.json:4: object /A, component Probe, field count: expected an integer, "
                "found the text \"seven\""},
        BadCase{"number on its own line keeps its line",
                "{\"objects\": [\n {\"name\": \"A\",\n  \"components\": [{\"type\": \"Probe\",\n   "
                "\"count\": 1.5\n}]}]}",
                "scenes/bad.json:4: object /A, component Probe, field count: expected an integer"},
        BadCase{"unknown field",
                "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Probe\", \"cont\": "
                "1}]}]}",
                "field cont: Probe has no field \"cont\""},
        BadCase{"unknown class",
                "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Nope\"}]}]}",
                "object /A: there is no component class \"Nope\""},
        BadCase{"dangling path",
                "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Probe\", "
                "\"other\": \"/Z\"}]}]}",
                "field other: no object at the path \"/Z\" in this scene"},
        BadCase{"component ref to object without it",
                "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Probe\", \"peer\": "
                "\"/B\"}]}, {\"name\": \"B\"}]}",
                "field peer: the object /B carries no component of the needed class"},
        BadCase{"relative path outside an included file",
                "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Probe\", "
                "\"other\": \"./B\"}], \"children\": [{\"name\": \"B\"}]}]}",
                "field other: a path starting with \".\" belongs in an included file"},
        BadCase{"no name", "{\"objects\": [{\"tag\": \"x\"}]}",
                "an object needs a non-empty \"name\""},
        BadCase{"bad vector", "{\"objects\": [{\"name\": \"A\", \"position\": [1, 2]}]}",
                "object /A: \"position\" must be [x, y, z]"},
        BadCase{"unknown key", "{\"objects\": [{\"name\": \"A\", \"colour\": 1}]}",
                "object /A: unknown key \"colour\""},
        BadCase{"include outside", "{\"objects\": [{\"include\": \"../x.json\"}]}",
                "an include must name a file inside the scenes folder"},
        BadCase{"missing include", "{\"objects\": [{\"include\": \"prefabs/none.json\"}]}",
                "prefabs/none.json: cannot read the scene file"},
        BadCase{"not an object", "[1, 2]", "the file must hold one JSON object"},
        BadCase{"empty file", "", "scenes/bad.json:1:"},
        BadCase{"huge integer",
                "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Probe\", "
                "\"count\": 99999999999}]}]}",
                "field count: the integer 99999999999 is out of range"},
        BadCase{
            "a number past its declared bounds",
            "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Probe\",\n"
            "\"speed\": -1}]}]}",
            "scenes/bad.json:2: object /A, component Probe, field speed: the value -1 is outside "
            "0 to 100"},
        BadCase{"a vector part past its declared bounds",
                "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Probe\", "
                "\"offset\": [0, 1e30, 0]}]}]}",
                "field offset: the value 1e+30 is outside -10 to 10"},
        // Files made to hurt: each stops at a limit with one clear line.
        BadCase{
            "a prefab that includes itself ten times",
            "{\"objects\": [{\"include\": \"prefabs/p.json\"}]}",
            "prefabs/p.json:1: includes nest deeper than 8 levels (does a file include itself?)",
            including("prefabs/p.json", 10)},
        BadCase{
            "an include fan-out past the limit",
            "{\"objects\": [{\"include\": \"prefabs/p.json\"}, {\"include\": \"prefabs/p.json\"}]}",
            "more than 2000 includes in one scene", including("leaf.json", kMaxIncludes)},
        BadCase{"too many objects", manyObjects(kMaxObjects + 1),
                "scenes/bad.json:1: more than 50000 objects in one scene"},
        BadCase{"100,000 nested arrays", nestedArrays(100000),
                "scenes/bad.json:1:225: lists and objects nest deeper than 200 levels"},
        BadCase{"3,000 nested children", nestedChildren(3000),
                "scenes/bad.json:1:2687: lists and objects nest deeper than 200 levels"},
        BadCase{"children nested past the limit", nestedChildren(kMaxChildDepth + 2),
                "children nest deeper than 64 levels"},
        BadCase{"unknown top-level key", "{\"objects\": [],\n \"objcts\": []}",
                "scenes/bad.json:2: unknown key \"objcts\" (a scene file holds"},
        BadCase{"absolute include", "{\"objects\": [{\"include\": \"/etc/passwd\"}]}",
                "an include must name a file inside the scenes folder"},
        BadCase{"include through ..", "{\"objects\": [{\"include\": \"prefabs/../../x.json\"}]}",
                "an include must name a file inside the scenes folder"},
        BadCase{"include of a folder", "{\"objects\": [{\"include\": \"prefabs\"}]}",
                "prefabs: cannot read the scene file (it is a folder, not a file)"}));

TEST_F(SceneFiles, ADeviceOrAMissingFileIsRefusedWithTheReason) {
    // /dev/zero never comes to an end, so it has to be refused by its kind before any attempt to
    // read it whole. The name in the messages is the label passed to the loader, not the path of
    // the file.
    const struct {
        fs::path file;
        std::string message;
    } cases[] = {{"/dev/zero", "scenes/z.json: cannot read the scene file (not a regular file)"},
                 {dir_ / "none.json",
                  "scenes/z.json: cannot read the scene file (No such file or directory)"}};
    for (const auto& c : cases) {
        // A new world for each case keeps the journal of the first out of the search for the
        // second.
        World world;
        EXPECT_FALSE(loadSceneFile(world, c.file, "scenes/z.json"));
        bool found = false;
        for (const auto& l : world.journal().lines()) found = found || l.find(c.message) != l.npos;
        EXPECT_TRUE(found) << c.message;
    }
}

TEST_F(SceneFiles, BuildOrderRefusesFilesOutsideTheFolder) {
    write("build.json",
          "{\"scenes\": [\n{\"name\": \"A\", \"file\": \"/etc/passwd\"},\n"
          "{\"name\": \"B\", \"file\": \"../b.json\"},\n{\"name\": \"C\", \"file\": \"c.json\"}]}");
    Journal journal;
    FileSceneSource source(dir_, journal);
    // Refused entries take no index: C is third in the file but becomes scene 0.
    ASSERT_EQ(source.sceneCount(), 1);
    EXPECT_EQ(source.nameAt(0), "C");
    // Here the messages start with the folder's own name, which differs on each run, so it is
    // taken from dir_.
    const std::string folder = dir_.filename().string();
    // The whole journal is compared, so any further line fails the test. c.json was never written,
    // which means that listing a scene must not complain about a file that is absent.
    EXPECT_EQ(journal.lines(), (std::vector<std::string>{
                                   "log-error " + folder +
                                       "/build.json:2: the scene file \"/etc/passwd\" must name a "
                                       "file inside the scenes folder",
                                   "log-error " + folder +
                                       "/build.json:3: the scene file \"../b.json\" must name a "
                                       "file inside the scenes folder"}));
}

TEST(JsonWithLines, NestingStopsAtTheLimitWithItsPosition) {
    JsonWithLines doc;
    std::string error;
    const std::string deepest(kMaxJsonDepth, '[');
    EXPECT_TRUE(parseJsonWithLines(deepest + std::string(kMaxJsonDepth, ']'), doc, error)) << error;
    EXPECT_FALSE(
        parseJsonWithLines("\n" + deepest + "{}" + std::string(kMaxJsonDepth, ']'), doc, error));
    EXPECT_EQ(error, "2:201: lists and objects nest deeper than 200 levels");
    // Memory grows linearly: a document nested to the limit many times over still parses.
    std::string wide = "[";
    // Each item is 199 levels deep inside the outer list, exactly at the limit. The depth has to
    // fall again as lists close, or the second item would already be refused.
    for (int i = 0; i < 2000; ++i)
        wide += (i ? "," : "") + std::string(kMaxJsonDepth - 1, '[') +
                std::string(kMaxJsonDepth - 1, ']');
    EXPECT_TRUE(parseJsonWithLines(wide + "]", doc, error)) << error;
}

TEST(JsonWithLines, LinesOfValuesAndKeys) {
    JsonWithLines doc;
    std::string error;
    ASSERT_TRUE(
        parseJsonWithLines("{\n\"a\": 1,\n\"b\": [\n  true,\n  {\"c\": 2}\n]\n}", doc, error));
    // Paths name keys and list positions counted from 0, so /b/1/c is the key c in the second item
    // of b. Lines count from 1, and the opening brace has the first to itself.
    EXPECT_EQ(doc.lineOf("/a"), 2);
    EXPECT_EQ(doc.lineOf("/b"), 3);
    EXPECT_EQ(doc.lineOf("/b/0"), 4);
    EXPECT_EQ(doc.lineOf("/b/1/c"), 5);
    EXPECT_EQ(doc.lineOf("/b/1/missing"), 5);
}

}  // namespace
}  // namespace triform
