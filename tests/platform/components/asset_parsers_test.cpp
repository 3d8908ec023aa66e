// The asset kinds a scene declares: what a good declaration gives, and a clear message for
// each kind of mistake.

#include "platform/asset_parsers.h"

#include "component_fixture.h"

namespace triform::testing {
namespace {

using nlohmann::json;

// Sends declarations through the registered parsers against a small set of assets. "Red" is a
// texture a material may use, "Click" exists but is of the wrong type for that, and "Blue" is left
// undeclared so that the lookup by name fails.
class AssetParsersTest : public ComponentTest {
protected:
    AssetParsersTest() {
        ctx.declare<Texture>("Red");
        ctx.declare<AudioClip>("Click");
    }
    /// Parses `text` with the registered parser of its "kind"; `error` gets the message.
    std::shared_ptr<Asset> parse(const char* text, std::string& error) {
        // Throws if the text is not valid JSON, so the rows below hold well-formed JSON with
        // mistakes only in its content. The object is const, so the next line may look up "kind"
        // only because each text has that key; a const lookup adds nothing for a missing one.
        const json j = json::parse(text);
        const Registry::AssetParser* p = Registry::global().assetKind(j["kind"].get<std::string>());
        // A kind nobody registered ends here. No row expects this message, so a misspelt kind in
        // the table fails its row instead of passing as a rejected declaration.
        if (!p) {
            error = "no parser";
            return nullptr;
        }
        return (*p)(j, ctx, error);
    }
    // Declared as a member so that the assets it holds live as long as the test, and so that a
    // test can compare a parsed reference with the declared asset itself.
    FakeLoadContext ctx;
};

TEST_F(AssetParsersTest, BadDeclarationsAreRejectedWithAClearMessage) {
    // A declaration with one mistake and a part of the message it must give. The rows go through
    // the kinds in turn: names, files, colours and references first, then lengths, and last the
    // tracks and keys of animation clips.
    struct Case {
        const char* json;
        const char* error;
    };
    // Some rows mark the edge of a rule. "textures/../../x.png" starts inside the folder but
    // climbs out of it, a length of 0 is refused for an audio clip while an animation clip accepts
    // "0 or more", and a time of 1.5 lies outside a clip that is 1 s long.
    const Case cases[] = {
        {R"({"kind": "texture"})", "every texture needs a \"name\" text"},
        {R"({"kind": "texture", "name": ""})", "every texture needs a \"name\" text"},
        {R"({"kind": "texture", "name": "T", "file": 3})",
         "\"file\" must be a text, found the integer 3"},
        // A file outside the scenes folder, as an include would be.
        {R"({"kind": "texture", "name": "T", "file": "/etc/passwd"})",
         "\"file\" must name a file inside the scenes folder (no leading \"/\" and no \"..\"), "
         "found \"/etc/passwd\""},
        {R"({"kind": "texture", "name": "T", "file": "../../secret.png"})",
         "must name a file inside the scenes folder"},
        {R"({"kind": "texture", "name": "T", "file": "textures/../../x.png"})",
         "must name a file inside the scenes folder"},
        {R"({"kind": "audio-clip", "name": "A", "file": "/dev/zero", "length": 1})",
         "must name a file inside the scenes folder"},
        {R"({"kind": "audio-clip", "name": "A", "file": "audio/../../a.ogg", "length": 1})",
         "must name a file inside the scenes folder"},
        {R"({"kind": "texture", "name": "T", "color": [1, 0]})", "\"color\" must be [r, g, b]"},
        {R"({"kind": "texture", "name": "T", "color": [255, 0, 0]})",
         "each from 0 to 1, found [255,0,0]"},
        {R"({"kind": "texture", "name": "T", "colour": [1, 0, 0]})",
         "no key \"colour\" here (the keys are kind, name, file, color)"},
        {R"({"kind": "material", "name": "M", "mainTexture": "Blue"})",
         "\"mainTexture\": no asset named \"Blue\" is declared in this scene"},
        {R"({"kind": "material", "name": "M", "mainTexture": "Click"})",
         "\"mainTexture\" names \"Click\", which is not a texture"},
        {R"({"kind": "material", "name": "M", "mainTexture": 1})", "must be the name of a texture"},
        {R"({"kind": "audio-clip", "name": "A", "file": "a.ogg"})", "\"length\" is missing"},
        {R"({"kind": "audio-clip", "name": "A", "length": 0})",
         "\"length\" must be a number of seconds above 0, found the integer 0"},
        {R"({"kind": "audio-clip", "name": "A", "length": "2s"})", "found the text \"2s\""},
        {R"({"kind": "animation-clip", "name": "C", "length": -1})", "0 or more"},
        {R"({"kind": "animation-clip", "name": "C", "length": 1, "tracks": {}})",
         "\"tracks\" must be a list"},
        {R"({"kind": "animation-clip", "name": "C", "length": 1, "tracks": [{"path": "A"}]})",
         "track 0 (\"A\") needs \"keys\""},
        {R"({"kind": "animation-clip", "name": "C", "length": 1, "tracks": [{"path": 2, "keys": []}]})",
         "track 0: \"path\" must be a text"},
        {R"({"kind": "animation-clip", "name": "C", "length": 1, "tracks": [{"keys": [{"t": 0}]}]})",
         "track 0 (\"\") key 0 is the track's first key and needs \"position\""},
        {R"({"kind": "animation-clip", "name": "C", "length": 1,
             "tracks": [{"keys": [{"t": 0, "position": [0, 0, 0], "euler": [0, 0]}]}]})",
         "key 0: \"euler\" must be [x, y, z], found [0,0]"},
        {R"({"kind": "animation-clip", "name": "C", "length": 1,
             "tracks": [{"keys": [{"position": [0, 0, 0], "euler": [0, 0, 0]}]}]})",
         "key 0 needs \"t\""},
        {R"({"kind": "animation-clip", "name": "C", "length": 1,
             "tracks": [{"keys": [{"t": 1.5, "position": [0, 0, 0], "euler": [0, 0, 0]}]}]})",
         "\"t\" 1.5 is outside the clip (0 to 1 s)"},
        {R"({"kind": "animation-clip", "name": "C", "length": 1, "tracks": [{"keys": [
             {"t": 0.5, "position": [0, 0, 0], "euler": [0, 0, 0]}, {"t": 0.25}]}]})",
         "key 1: \"t\" 0.25 comes before the previous key's 0.5"},
        {R"({"kind": "animation-clip", "name": "C", "length": 1, "tracks": [{"keys": [
             {"t": 0, "position": [0, 0, 0], "euler": [0, 0, 0], "scale": [1, 1, 1]}]}]})",
         "key 0: no key \"scale\" here"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        std::string error;
        // Both halves are needed: no asset may come back, and the reason must be given. An asset
        // returned together with an error would fail here.
        EXPECT_EQ(parse(c.json, error), nullptr);
        // Looks for a part of the message, so a row can leave out the words around it, such as the
        // asset's name. The full message is printed when the part is missing.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST_F(AssetParsersTest, GoodDeclarationsGiveTheirValues) {
    std::string error;
    // The cast gives null both when parsing failed and when the parser returned another asset
    // type. The ASSERT after it therefore has to come before the first use of the pointer, and it
    // prints the parser's message.
    auto t = std::dynamic_pointer_cast<Texture>(parse(
        R"({"kind": "texture", "name": "Blue", "file": "blue.png", "color": [0, 0, 1]})", error));
    ASSERT_NE(t, nullptr) << error;
    EXPECT_EQ(t->name, "Blue");
    EXPECT_EQ(t->file, "blue.png");
    EXPECT_EQ(t->color, (Vec3{0, 0, 1}));

    auto m = std::dynamic_pointer_cast<Material>(parse(
        R"({"kind": "material", "name": "Body", "mainTexture": "Red", "color": [0.5, 0.5, 0.5]})",
        error));
    ASSERT_NE(m, nullptr) << error;
    // Compares pointers, not contents: a material that held its own copy of the texture would fail
    // even if the copy were equal.
    EXPECT_EQ(m->mainTexture, ctx.assets["Red"]) << "the declared texture itself, shared";
    EXPECT_EQ(m->color, (Vec3{0.5f, 0.5f, 0.5f}));
    // Only the kind and the name are given, which shows that a material may do without a texture
    // and then holds null.
    auto plain =
        std::dynamic_pointer_cast<Material>(parse(R"({"kind": "material", "name": "P"})", error));
    ASSERT_NE(plain, nullptr) << error;
    EXPECT_EQ(plain->mainTexture, nullptr);

    auto a = std::dynamic_pointer_cast<AudioClip>(
        parse(R"({"kind": "audio-clip", "name": "gp", "file": "gp.ogg", "length": 12.5})", error));
    ASSERT_NE(a, nullptr) << error;
    EXPECT_FLOAT_EQ(a->length, 12.5f);
    EXPECT_EQ(a->file, "gp.ogg");

    // The last key sits at 1.25, exactly the clip's length, so the end of the clip is a valid
    // time. The second track leaves out its path, and in the first track each key after the first
    // leaves out one of the two values.
    auto c = std::dynamic_pointer_cast<AnimationClip>(parse(R"({"kind": "animation-clip",
        "name": "ToCar", "length": 1.25, "tracks": [
          {"path": "Arm/Left", "keys": [{"t": 0, "position": [0, 1, 0], "euler": [0, 0, 0]},
                                        {"t": 0.5, "euler": [0, 90, 0]},
                                        {"t": 1.25, "position": [0, 2, 0]}]},
          {"keys": [{"t": 0, "position": [1, 1, 1], "euler": [10, 20, 30]}]}]})",
                                                            error));
    ASSERT_NE(c, nullptr) << error;
    EXPECT_FLOAT_EQ(c->length, 1.25f);
    ASSERT_EQ(c->tracks.size(), 2u);
    const auto& keys = c->tracks[0].keys;
    EXPECT_EQ(c->tracks[0].path, "Arm/Left");
    // Key 1 gives only a rotation and takes position (0, 1, 0) from key 0. Key 2 gives only a
    // position and takes rotation (0, 90, 0) from key 1, not the (0, 0, 0) of key 0, so each key
    // fills its gaps from the one just before it.
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[1].position, (Vec3{0, 1, 0})) << "a left-out position keeps the previous key's";
    EXPECT_EQ(keys[1].euler, (Vec3{0, 90, 0}));
    EXPECT_EQ(keys[2].position, (Vec3{0, 2, 0}));
    EXPECT_EQ(keys[2].euler, (Vec3{0, 90, 0})) << "a left-out rotation keeps the previous key's";
    EXPECT_EQ(c->tracks[1].path, "") << "no path: the object itself";
}

}  // namespace
}  // namespace triform::testing
