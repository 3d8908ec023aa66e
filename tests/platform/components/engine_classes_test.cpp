// Registration of the built-in classes and asset kinds, fields loaded by their scene names,
// copies, and the small layout and lookup rules of the rendering and UI components.

#include "platform/engine_classes.h"

#include <typeindex>

#include "component_fixture.h"
#include "platform/animation/animation.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/render/atmosphere.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/rich_text.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace triform::testing {
namespace {

using nlohmann::json;

// Checks the engine's built-in components from two sides. The first two tests go through the
// global Registry: they look classes up by name, create instances that belong to no object, and
// load JSON into fields through the reflected field info. The others add components to objects in
// the fixture's world and check what they work out from their surroundings: the parent tree, the
// active flags, the transform or a material. The world is new for each test, while the Registry is
// shared by all tests in the process.
TEST_F(ComponentTest, EveryBuiltInClassIsRegisteredUnderItsNameOnce) {
    const std::pair<const char*, std::type_index> classes[] = {
        {"AudioSource", typeid(AudioSource)},
        {"AudioListener", typeid(AudioListener)},
        {"Animation", typeid(Animation)},
        {"Animator", typeid(Animator)},
        {"MeshRenderer", typeid(MeshRenderer)},
        {"LineRenderer", typeid(LineRenderer)},
        {"ParticleSystem", typeid(ParticleSystem)},
        {"Atmosphere", typeid(Atmosphere)},
        {"Camera", typeid(Camera)},
        {"RectTransform", typeid(RectTransform)},
        {"Text", typeid(Text)},
        {"Image", typeid(Image)},
        {"Button", typeid(Button)},
        {"Slider", typeid(Slider)},
        {"RichText", typeid(RichText)},
    };
    // The fixture's constructor has already registered the classes, so the call below is a repeat.
    // The size is compared with itself, not with a fixed number, because the shared Registry also
    // holds test classes such as CallRecorder.
    const std::size_t before = Registry::global().classes().size();
    registerEngineClasses();
    EXPECT_EQ(Registry::global().classes().size(), before) << "a second call adds nothing";
    for (const auto& [name, type] : classes) {
        SCOPED_TRACE(name);
        const ClassInfo* info = Registry::global().find(name);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->type(), type);
        auto made = info->create();
        ASSERT_NE(made, nullptr);
        // typeid on a reference to a polymorphic object gives its dynamic type, so this checks
        // what create() really built, where the check on info->type() covers only what the entry
        // says.
        const auto& component = *made;
        EXPECT_EQ(std::type_index(typeid(component)), type);
    }
    for (const char* kind : {"texture", "material", "audio-clip", "animation-clip"})
        EXPECT_NE(Registry::global().assetKind(kind), nullptr) << kind;
}

TEST_F(ComponentTest, FieldsLoadByTheirSceneNames) {
    // One field of each kind the built-ins use, loaded the way the scene loader does it.
    FakeLoadContext ctx(&world);
    // One asset of each of two kinds lets the rows tell a wrong kind from a missing name: "Body"
    // loads as a material but is refused as a sprite or a clip.
    ctx.declare<Material>("Body");
    ctx.declare<Texture>("Logo");

    // The binding rows name this object by path, so it must exist before they load; the context
    // finds it in the world it was given.
    world.createObject("Target").addComponent<CallRecorder>();
    struct Case {
        const char* cls;
        const char* field;
        const char* json;
        const char* error;  // "" when it loads
    };
    const Case cases[] = {
        {"MeshRenderer", "mesh", R"("wheel")", ""},
        {"MeshRenderer", "mesh", R"("cube")",
         "expected one of box, sphere, capsule, cylinder, plane, wheel, found the text \"cube\""},
        {"MeshRenderer", "material", R"("Body")", ""},
        {"Image", "sprite", R"("Body")", "the asset \"Body\" is of another kind"},
        {"Image", "sprite", R"("Logo")", ""},
        {"Text", "alignment", R"("middle-center")", ""},
        {"Text", "alignment", R"("centre")", "expected one of upper-left"},
        {"RichText", "text", R"("<link=\"a\">A</link>")", ""},
        {"RichText", "fontSize", "20", ""},
        {"LineRenderer", "points", "[[0, 0, 0], [1, 2, 3]]", ""},
        {"Button", "onClick",
         R"([{"target": "/Target", "component": "CallRecorder", "method": "takeInt", "arg": 3}])",
         ""},
        {"Slider", "onValueChanged", R"([{"target": "/Target", "method": "takeFloat"}])", ""},
        {"RichText", "onLinkClicked", R"([{"target": "/Target", "method": "takeText"}])", ""},
        {"AudioSource", "clip", R"("Body")", "of another kind"},
        {"Camera", "fieldOfView", "40", ""},
        {"RectTransform", "anchorMin", "[0, 1, 0]", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.cls << "." << c.field << " = " << c.json);
        const ClassInfo* info = Registry::global().find(c.cls);
        ASSERT_NE(info, nullptr);
        const FieldInfo* f = info->field(c.field);
        ASSERT_NE(f, nullptr);
        auto component = info->create();
        std::string error;
        const bool ok = f->ops->load(f->address(component.get()), json::parse(c.json), ctx, error);
        EXPECT_EQ(ok, std::string(c.error).empty());
        // The expected error is a fragment, so a row may give only the telling part. The empty
        // fragment of a row that loads is found in any string, which leaves the check above to
        // decide there.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST_F(ComponentTest, ACopiedButtonCallsIntoTheCopiedTree) {
    SceneObject& panel = world.createObject("Panel");
    auto& button = world.createObject("Ok", &panel).addComponent<Button>();
    auto& rec = panel.addComponent<CallRecorder>();
    auto& outside = world.createObject("Outside").addComponent<CallRecorder>();
    // One target lies inside the tree to be copied and one outside it. Only the inner reference is
    // redirected to its counterpart in the copy; the outer one still reaches the same recorder.
    button.onClick = {bindTo(rec, "ping"), bindTo(outside, "ping")};
    SceneObject& copy = world.instantiate(panel);
    ASSERT_TRUE(copy.child(0)->getComponent<Button>()->click());
    EXPECT_TRUE(rec.calls.empty()) << "the binding into the original tree now points into the copy";
    EXPECT_EQ(copy.getComponent<CallRecorder>()->calls, std::vector<std::string>{"ping"});
    EXPECT_EQ(outside.calls, std::vector<std::string>{"ping"});
}

TEST_F(ComponentTest, TheCurrentCameraIsTheLastEnabledOneOnAnActiveObject) {
    EXPECT_EQ(Camera::current(world), nullptr);
    auto& first = world.createObject("Main").addComponent<Camera>();
    SceneObject& rig = world.createObject("Rig");
    auto& second = world.createObject("Follow", &rig).addComponent<Camera>();
    EXPECT_EQ(Camera::current(world), &second);
    second.setEnabled(false);
    EXPECT_EQ(Camera::current(world), &first);
    second.setEnabled(true);
    // Only the parent is hidden here; the second camera stays enabled and its own object's flag
    // stays on. It is passed over all the same, and the earlier camera takes its place.
    rig.setActive(false);
    EXPECT_EQ(Camera::current(world), &first);
    first.object().setActive(false);
    EXPECT_EQ(Camera::current(world), nullptr);
}

TEST_F(ComponentTest, RectTransformsLayOutInTheirParentsFrame) {
    SceneObject& panelObject = world.createObject("Panel");
    auto& panel = panelObject.addComponent<RectTransform>();
    auto& child = world.createObject("Label", &panelObject).addComponent<RectTransform>();
    struct Case {
        const char* name;
        Vec3 panelMin, panelMax, panelPos, panelSize;
        Vec3 childMin, childMax, childPos, childSize;
        RectTransform::Rect expected;  // the child's
    };
    const Vec3 mid{0.5f, 0.5f, 0};
    // The rows assume a 1920 x 1080 root. A size adds to the span between the anchors, and a
    // position moves the centre from the middle of that span. Offset row: both anchors at (1920,
    // 1080), so the centre is (1770, 1020) and the corner (1770 - 100, 1020 - 50) = (1670, 970).
    // Stretched row: 1920 - 40 = 1880 wide, starting at 20. Small panel: its own corner is (860,
    // 440), so the child is 400 + 0 wide and centred at y = 440 + 25, which puts its corner back
    // at 440.
    const Case cases[] = {
        {"full-screen panel, centred child",
         {0, 0, 0},
         {1, 1, 0},
         {},
         {},
         mid,
         mid,
         {},
         {200, 100, 0},
         {860, 490, 200, 100}},
        {"offset from the anchor",
         {0, 0, 0},
         {1, 1, 0},
         {},
         {},
         {1, 1, 0},
         {1, 1, 0},
         {-150, -60, 0},
         {200, 100, 0},
         {1670, 970, 200, 100}},
        {"stretched with a margin",
         {0, 0, 0},
         {1, 1, 0},
         {},
         {},
         {0, 0, 0},
         {1, 1, 0},
         {},
         {-40, -20, 0},
         {20, 10, 1880, 1060}},
        {"inside a small panel",
         mid,
         mid,
         {100, 0, 0},
         {400, 200, 0},
         {0, 0, 0},
         {1, 0, 0},
         {0, 25, 0},
         {0, 50, 0},
         {860, 440, 400, 50}},
    };
    // Both transforms are reused with all eight fields rewritten per row, so rect() has to follow
    // the parent's present values and not those of an earlier row.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        panel.anchorMin = c.panelMin;
        panel.anchorMax = c.panelMax;
        panel.position = c.panelPos;
        panel.size = c.panelSize;
        child.anchorMin = c.childMin;
        child.anchorMax = c.childMax;
        child.position = c.childPos;
        child.size = c.childSize;
        const RectTransform::Rect r = child.rect();
        EXPECT_FLOAT_EQ(r.x, c.expected.x);
        EXPECT_FLOAT_EQ(r.y, c.expected.y);
        EXPECT_FLOAT_EQ(r.width, c.expected.width);
        EXPECT_FLOAT_EQ(r.height, c.expected.height);
    }
}

TEST_F(ComponentTest, LocalLinePointsFollowTheObject) {
    SceneObject& o = world.createObject("Beam");
    o.transform().setPosition({10, 0, 0});
    o.transform().setRotation(Quat::euler(0, 90, 0));
    auto& line = o.addComponent<LineRenderer>();
    // With the yaw, the local point (0, 0, 2) turns to (2, 0, 0), and the object's position brings
    // it to (12, 0, 0). In world space the same points come back untouched.
    line.points = {{0, 0, 0}, {0, 0, 2}};
    line.useWorldSpace = true;
    EXPECT_EQ(line.worldPoints(), line.points);
    line.useWorldSpace = false;
    const auto w = line.worldPoints();
    ASSERT_EQ(w.size(), 2u);
    EXPECT_NEAR(w[1].x, 12, 1e-5) << "forward is +x after a 90 degree yaw";
    EXPECT_NEAR(w[1].z, 0, 1e-5);
}

TEST_F(ComponentTest, MeshColourFallsBackToTheMaterial) {
    auto& r = world.createObject("Car").addComponent<MeshRenderer>();
    EXPECT_EQ(r.drawColor(), Vec3::one());
    auto m = std::make_shared<Material>();
    m->color = {0, 1, 0};
    r.material = m;
    EXPECT_EQ(r.drawColor(), (Vec3{0, 1, 0}));
    // The material is still attached when the renderer gets a colour of its own, so this shows
    // which of the two wins.
    r.color = {1, 0, 0};
    EXPECT_EQ(r.drawColor(), (Vec3{1, 0, 0}));
}

}  // namespace
}  // namespace triform::testing
