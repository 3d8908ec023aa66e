// Resolving targets in a world: "the one live instance" rule, indexes, paths, fields and
// {CLASS.FIELD}, with the messages a scenario writer sees.

#include <gtest/gtest.h>

#include "app/scenario/field_access.h"
#include "app/scenario/scenario_probe.h"
#include "app/scenario/target_resolver.h"

namespace triform {
namespace {

// Roots named by `names`, each carrying a ScenarioProbe; a name starting with '-' is hidden.
struct ProbeWorld {
    // The registry is global while a ProbeWorld lasts for one test or one table row, so the class
    // is registered and the shared state reset each time, before the first object is created.
    explicit ProbeWorld(std::initializer_list<const char*> names) {
        ScenarioProbe::registerClass();
        Registry::global().resetShared();
        for (const char* n : names) {
            const bool hidden = n[0] == '-';
            // The leading '-' is a mark for this helper and not part of the name: "-B" creates a
            // root whose path is /B.
            SceneObject& o = world.createObject(hidden ? n + 1 : n);
            o.addComponent<ScenarioProbe>().said = o.name();
            // The object is switched off after it has its probe, so the instance exists but is not
            // active in the hierarchy.
            if (hidden) o.setActive(false);
        }
    }
    // The object the target names, or "error: MESSAGE".
    std::string resolve(const char* text) {
        // Success and failure are folded into one string, which lets a table row hold either
        // outcome in a single column.
        Resolved r;
        std::string error;
        if (!TargetResolver(world).object(text, r, error)) return "error: " + error;
        return r.object->path();
    }
    World world;
};

TEST(TargetResolver, PicksTheOneLiveInstanceOrSaysWhyNot) {
    struct Case {
        // An initializer_list merely points at its elements. They live as long as the table
        // because the rows are brace-initialised in place; a row filled in from a temporary list
        // would dangle.
        std::initializer_list<const char*> roots;
        const char* target;
        const char* result;
    };
    // A bare class name resolves when exactly one instance is active, or when a single instance
    // exists at all, even a hidden one. With two active or two hidden the choice is refused and
    // the message lists the candidates. For indexes, {"-A", "B", "C"} has B and C active, so [1]
    // is C; in {"-A", "B"} only B counts, so [1] is out of range although two instances exist.
    const Case cases[] = {
        {{"A"}, "ScenarioProbe", "/A"},
        {{"A", "-B"}, "ScenarioProbe", "/A"},
        {{"-A"}, "ScenarioProbe", "/A"},
        {{"A", "B"},
         "ScenarioProbe",
         "error: 2 instances of ScenarioProbe are active in the hierarchy (/A, /B): write "
         "ScenarioProbe@/path or ScenarioProbe[I]"},
        {{"-A", "-B"},
         "ScenarioProbe",
         "error: none of the 2 instances of ScenarioProbe is active in the hierarchy (/A, /B): "
         "write ScenarioProbe@/path or ScenarioProbe[I]"},
        {{},
         "ScenarioProbe",
         "error: there is no instance of ScenarioProbe in the loaded scenes (no scene is loaded)"},
        // Indexes count the active instances when there are any, else all of them.
        {{"-A", "B", "C"}, "ScenarioProbe[1]", "/C"},
        {{"-A", "-B"}, "ScenarioProbe[1]", "/B"},
        {{"-A", "B"},
         "ScenarioProbe[1]",
         "error: ScenarioProbe[1]: there is 1 live instance of ScenarioProbe (/B)"},
        {{"A", "B"}, "ScenarioProbe@/B", "/B"},
        {{"A", "B"},
         "ScenarioProbe@/C",
         "error: there is no object /C: no scene root is named \"C\" (roots: A, B)"},
        {{"A"}, "Nope", "error: there is no class \"Nope\" (none is registered by that name)"},
    };
    for (const Case& c : cases) {
        // A new world for each row keeps the roots of one case from being counted as instances in
        // the next.
        ProbeWorld w(c.roots);
        EXPECT_EQ(w.resolve(c.target), c.result) << c.target;
    }
}

// The tree is /A/Kid/Toy beside /B. Both roots carry a probe, so the class name alone would be
// ambiguous, and the targets below name the instance with @/A.
TEST(TargetResolver, FollowsFieldsPathsAndChildren) {
    ProbeWorld w({"A", "B"});
    SceneObject& a = *w.world.findByPath("/A");
    SceneObject& kid = w.world.createObject("Kid", &a);
    w.world.createObject("Toy", &kid);
    auto* probe = a.getComponent<ScenarioProbe>();
    probe->buddy = ObjectRef(&kid);
    // The second element is left unset to reach the "refers to nothing" message, which differs
    // from an index out of range.
    probe->items = {ObjectRef(&a), ObjectRef()};

    EXPECT_EQ(w.resolve("ScenarioProbe@/A.buddy"), "/A/Kid");
    // A child step after a field starts at the object the field refers to: buddy is Kid, and its
    // child 0 is Toy.
    EXPECT_EQ(w.resolve("ScenarioProbe@/A.buddy#0"), "/A/Kid/Toy");
    EXPECT_EQ(w.resolve("/A#0#0"), "/A/Kid/Toy");
    EXPECT_EQ(w.resolve("ScenarioProbe@/A.items[0]"), "/A");
    EXPECT_EQ(
        w.resolve("ScenarioProbe@/A.items[1]"),
        "error: ScenarioProbe@/A.items[1] refers to nothing (never set, or its object is gone)");
    EXPECT_EQ(w.resolve("ScenarioProbe@/A.items"),
              "error: ScenarioProbe@/A.items is an array: write ScenarioProbe@/A.items[I]");
    EXPECT_EQ(w.resolve("ScenarioProbe@/A.hits"),
              "error: ScenarioProbe@/A.hits is an integer, not a reference to a scene object");
    EXPECT_EQ(w.resolve("/A/Kid/Toy#0"),
              "error: /A/Kid/Toy#0: /A/Kid/Toy has 0 children, so no child 0");
    EXPECT_EQ(
        w.resolve("/A/Toy"),
        "error: there is no object /A/Toy: /A has no child named \"Toy\" (its children: Kid)");
    // A second Kid makes the path /A/Kid ambiguous, also as a step on the way to Toy. It has to
    // come after the checks above that walk through /A/Kid.
    w.world.createObject("Kid", &a);
    EXPECT_EQ(w.resolve("/A/Kid/Toy"),
              "error: 2 objects have the path /A/Kid (on the way to /A/Kid/Toy): pick one with "
              "CLASS@/path, CLASS[I] or PARENT#I");
    // Child steps go by position instead of by name, so they still resolve where the path no
    // longer does.
    EXPECT_EQ(w.resolve("/A#1"), "/A/Kid");
}

TEST(TargetResolver, ExpandsFieldsInText) {
    ProbeWorld w({"A"});
    w.world.findByPath("/A")->getComponent<ScenarioProbe>()->hits = 4;
    // The motto belongs to the class, not to an instance. It is set after ProbeWorld is built
    // because that constructor resets the shared state.
    ScenarioProbe::motto = "go";
    const TargetResolver r(w.world);
    std::string out, error;
    ASSERT_TRUE(r.expand("hit {ScenarioProbe.hits} of {ScenarioProbe.motto}!", out, error))
        << error;
    EXPECT_EQ(out, "hit 4 of go!");
    // Braces that do not have the CLASS.FIELD form, including an unclosed one, are copied through
    // as plain text and are no error.
    ASSERT_TRUE(r.expand("{not a field} {x} {", out, error)) << error;
    EXPECT_EQ(out, "{not a field} {x} {");
    ASSERT_TRUE(r.expand("{ScenarioProbe.point}", out, error)) << error;
    EXPECT_EQ(out, "0 0 0");
    // Once the text has the form CLASS.FIELD, an unknown field or class is an error rather than
    // literal text.
    EXPECT_FALSE(r.expand("{ScenarioProbe.nope}", out, error));
    // rfind with position 0 tests for a prefix, so whatever the message adds after the field name
    // is left open.
    EXPECT_EQ(error.rfind("{ScenarioProbe.nope}: ScenarioProbe has no field \"nope\"", 0), 0u)
        << error;
    EXPECT_FALSE(r.expand("{Nope.x}", out, error));
}

// A class that must know when its fields are written by name (as the physics components do).
class WriteCounter : public Component {
public:
    double amount = 0;
    Vec3 where;
    ObjectRef other;
    // Counts the calls of the hook, so the test can tell one call per write from one call per
    // value.
    int written = 0;
    void fieldsWritten() { ++written; }
    // The hook is registered once for the class and is not told which field was written.
    static void reflect(ClassBuilder<WriteCounter>& c) {
        c.field("amount", &WriteCounter::amount)
            .field("where", &WriteCounter::where)
            .field("other", &WriteCounter::other)
            .onWrite(&WriteCounter::fieldsWritten);
    }
};

TEST(TargetResolver, FieldWritesByNameTellTheComponent) {
    Registry::global().add<WriteCounter>("WriteCounter");
    World world;
    SceneObject& o = world.createObject("O");
    WriteCounter& counter = o.addComponent<WriteCounter>();
    const TargetResolver resolver(world);
    // The checks in this lambda are EXPECT because the ASSERT macros return without a value, which
    // does not compile in a function that returns a slot.
    auto slot = [&](const char* text) {
        Target t;
        std::string error;
        EXPECT_TRUE(Target::parse(text, t, error)) << error;
        FieldSlot s;
        EXPECT_TRUE(resolver.field(t, s, error)) << error;
        return s;
    };
    std::string error;
    ASSERT_TRUE(FieldAccess::write(slot("WriteCounter.amount"), {Value(2.5)}, error)) << error;
    EXPECT_EQ(counter.amount, 2.5);
    EXPECT_EQ(counter.written, 1);
    // Three values fill one Vec3 in a single write. The hook runs once for it, not once per
    // number, which the total of 3 after the next write confirms.
    ASSERT_TRUE(
        FieldAccess::write(slot("WriteCounter.where"), {Value(1.0), Value(2.0), Value(3.0)}, error))
        << error;
    EXPECT_EQ(counter.where, (Vec3{1, 2, 3}));
    ASSERT_TRUE(FieldAccess::writeObject(slot("WriteCounter.other"), &o, error)) << error;
    EXPECT_EQ(counter.written, 3);
    // A refused write changes nothing, and says nothing.
    EXPECT_FALSE(FieldAccess::write(slot("WriteCounter.amount"), {Value("x")}, error));
    // Through a component's own slot as well; reads tell nobody.
    FieldSlot own;
    ASSERT_TRUE(FieldAccess::slot(counter, "amount", own, error)) << error;
    Value read;
    ASSERT_TRUE(FieldAccess::read(own, read, error)) << error;
    ASSERT_TRUE(FieldAccess::write(own, {Value(4.0)}, error)) << error;
    // Three writes through resolved slots plus this one make 4; the refused write and the read in
    // between added nothing.
    EXPECT_EQ(counter.written, 4);
}

}  // namespace
}  // namespace triform
