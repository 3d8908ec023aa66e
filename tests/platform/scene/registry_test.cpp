// The class registry: fields, methods and events by name; values set and read through Value,
// with the type errors a scenario or scene file gets; enum fields; static fields.

#include "platform/scene/registry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/scene/world.h"

namespace triform {

// Registers a sample component, Gauge, and reaches its members through the names given in its
// reflect function. The fixture looks up the ClassInfo and puts one Gauge on an object; its
// helpers turn a field name into an address and hand that to the field's operations. Tables of
// cases then cover setting from a Value, loading from JSON and checking method arguments, both for
// the result and for the exact error text. Static fields and events belong to the class, so what a
// test leaves in them is seen by the next one.
enum class GaugeSide { left, right };
template <>
struct EnumNames<GaugeSide> {
    // These texts are what a Value holds for a side, and they are listed in the error for an
    // unknown one.
    static constexpr std::pair<const char*, GaugeSide> values[] = {{"left", GaugeSide::left},
                                                                   {"right", GaugeSide::right}};
};

namespace {

class Gauge : public Component {
public:
    int count = 0;
    float speed = 0;
    double exact = 0;
    bool on = false;
    std::string title;
    GaugeSide side = GaugeSide::left;
    ObjectRef target;
    inline static int total = 0;
    inline static ObjectRef chosen;
    inline static Event<int(int)> Asked;
    // Left out of reflect, so it has no name in the registry; the tests read it directly to count
    // frames.
    int updates = 0;

    void onUpdate() override { ++updates; }

    void reset() { count = 0; }
    void add(int n) { count += n; }
    int doubled() { return count * 2; }
    void turn(GaugeSide s) { side = s; }
    // The new title is stored even when it is empty; only the result tells the two cases apart.
    bool rename(const std::string& t) {
        title = t;
        return !t.empty();
    }

    static void reflect(ClassBuilder<Gauge>& c) {
        c.field("count", &Gauge::count)
            .field("speed", &Gauge::speed)
            .field("exact", &Gauge::exact)
            .field("on", &Gauge::on)
            .field("title", &Gauge::title)
            .field("side", &Gauge::side)
            .field("target", &Gauge::target)
            .staticField("total", &Gauge::total)
            .staticField("chosen", &Gauge::chosen)
            .method("reset", &Gauge::reset)
            .method("add", &Gauge::add)
            .method("doubled", &Gauge::doubled)
            .method("turn", &Gauge::turn)
            .method("rename", &Gauge::rename)
            .event("Asked", &Gauge::Asked);
    }
};

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Registered before the component is made, and again for each test, which returns the same
        // entry.
        info = &Registry::global().add<Gauge>("Gauge");
        gauge = &world.createObject("G").addComponent<Gauge>();
    }
    // The name must be a registered field: field() gives null for an unknown one, and this does
    // not check.
    void* addr(const char* field) { return info->field(field)->address(gauge); }
    bool set(const char* field, const Value& v, std::string& error) {
        return info->field(field)->ops->set(addr(field), v, error);
    }
    Value get(const char* field) {
        Value v;
        // An empty reference also counts as a successful read; it leaves the Value empty.
        EXPECT_TRUE(info->field(field)->ops->get(addr(field), v));
        return v;
    }

    World world;
    const ClassInfo* info = nullptr;
    Gauge* gauge = nullptr;
};

TEST_F(RegistryTest, FindsTheClassByNameAndTypeAndTheComponentKnowsIt) {
    EXPECT_EQ(Registry::global().find("Gauge"), info);
    EXPECT_EQ(Registry::global().find(typeid(Gauge)), info);
    EXPECT_EQ(&Registry::global().add<Gauge>("Gauge"), info);  // registering again: same entry
    EXPECT_EQ(gauge->classInfo(), info);
    EXPECT_EQ(gauge->className(), "Gauge");
    EXPECT_EQ(world.findByPath("/G")->getComponent("Gauge"), gauge);
    EXPECT_EQ(info->field("nope"), nullptr);
    EXPECT_EQ(info->method("nope"), nullptr);
    EXPECT_EQ(info->event("nope"), nullptr);
    // Makes a component that belongs to the caller and is not on any object yet.
    auto made = info->create();
    ASSERT_NE(made, nullptr);
    EXPECT_NE(dynamic_cast<Gauge*>(made.get()), nullptr);
}

// `out` differs from `in` where the field converts: -7.0 set on the integer count reads back as
// the integer -7.
struct SetCase {
    const char* field;
    Value in;
    Value out;  // what reading the field gives back
};

const SetCase kSets[] = {
    {"count", std::int64_t{42}, std::int64_t{42}},
    {"count", -7.0, std::int64_t{-7}},
    {"speed", 2.5, 2.5},
    {"speed", std::int64_t{3}, 3.0},
    {"exact", 0.1, 0.1},
    {"on", true, true},
    {"on", std::int64_t{0}, false},
    {"title", std::string("Level 3"), std::string("Level 3")},
    {"title", std::int64_t{12}, std::string("12")},
    {"side", std::string("right"), std::string("right")},
};

TEST_F(RegistryTest, SetThenGetThroughValue) {
    // The rows share one gauge and run in order, so the last write to a field is what remains:
    // count is 42 and then -7.
    for (const SetCase& c : kSets) {
        SCOPED_TRACE(std::string(c.field) + " <- " + toString(c.in));
        std::string error;
        ASSERT_TRUE(set(c.field, c.in, error)) << error;
        EXPECT_TRUE(valuesEqual(get(c.field), c.out, 1e-12)) << toString(get(c.field));
        // Compares the kind of value held: 3 set on a float field must come back as a
        // floating-point 3.0, not as an integer.
        EXPECT_EQ(get(c.field).index(), c.out.index());
    }
    EXPECT_EQ(gauge->count, -7);
    EXPECT_EQ(gauge->side, GaugeSide::right);
}

struct ErrorCase {
    const char* field;
    Value in;
    const char* error;
};

// A number must be whole and within 32 bits for count, so 2.5 and 3e9 fail although -7.0 is
// accepted. 1e39 is a finite double but beyond the largest float, about 3.4e38.
const ErrorCase kErrors[] = {
    {"count", std::string("abc"), "expected a number, found a text"},
    {"count", 2.5, "expected a 32-bit integer, found 2.5"},
    {"count", 3e9, "expected a 32-bit integer, found 3e+09"},
    {"count", true, "expected a number, found a bool"},
    {"speed", std::string("fast"), "expected a number, found a text"},
    {"speed", 1e39, "expected a finite number"},
    {"exact", Value{}, "expected a number, found nothing"},
    {"on", std::int64_t{2}, "expected true or false, found 2"},
    {"on", std::string("yes"), "expected true or false, found yes"},
    {"side", std::string("up"), "expected one of left, right, found up"},
    {"side", std::int64_t{1}, "expected one of left, right, found 1"},
    {"target", std::string("/G"),
     "this field is a reference or a list and cannot be set to a value"},
};

TEST_F(RegistryTest, TypeErrorsLeaveTheFieldAsItWas) {
    // None of these is the field's default, so a failed set that resets the field is caught as
    // well as one that overwrites it.
    gauge->count = 5;
    gauge->speed = 1.5f;
    gauge->exact = 0.25;
    gauge->on = true;
    gauge->side = GaugeSide::right;
    for (const ErrorCase& c : kErrors) {
        SCOPED_TRACE(std::string(c.field) + " <- " + toString(c.in));
        std::string error;
        EXPECT_FALSE(set(c.field, c.in, error));
        EXPECT_EQ(error, c.error);
    }
    EXPECT_EQ(gauge->count, 5);
    EXPECT_EQ(gauge->speed, 1.5f);
    EXPECT_EQ(gauge->exact, 0.25);
    EXPECT_TRUE(gauge->on);
    EXPECT_EQ(gauge->side, GaugeSide::right);
}

TEST_F(RegistryTest, ReferenceFieldsReadAsThePath) {
    auto& t = world.createObject("Target");
    world.createObject("Inner", &t);
    gauge->target = t.findChild("Inner");
    EXPECT_EQ(get("target"), Value(std::string("/Target/Inner")));
    // Destroys the parent; the child that `target` points to goes with it when the frame ends, and
    // the field then reads as nothing.
    world.destroy(t);
    world.runFrame(0.02);
    EXPECT_EQ(get("target"), Value());
}

TEST_F(RegistryTest, StaticFieldsNeedNoInstance) {
    const FieldInfo* total = info->field("total");
    ASSERT_NE(total, nullptr);
    EXPECT_TRUE(total->isStatic);
    std::string error;
    // No instance is needed to find the address, so null is passed.
    ASSERT_TRUE(total->ops->set(total->address(nullptr), std::int64_t{9}, error)) << error;
    EXPECT_EQ(Gauge::total, 9);
    // The other direction: a direct write to the member must show up through the registry.
    Gauge::total = 11;
    Value v;
    ASSERT_TRUE(total->ops->get(total->address(nullptr), v));
    EXPECT_EQ(v, Value(std::int64_t{11}));

    Gauge::chosen = &gauge->object();
    const FieldInfo* chosen = info->field("chosen");
    ASSERT_TRUE(chosen->ops->get(chosen->address(nullptr), v));
    EXPECT_EQ(v, Value(std::string("/G")));
    // The handle is static and would outlive this test's world, so it is cleared for the tests
    // that follow.
    Gauge::chosen = {};
}

TEST_F(RegistryTest, MethodsByNameWithArgumentsAndResults) {
    gauge->count = 4;
    // Empty braces stand for no argument. The int result, 4 * 2, comes back as a 64-bit integer.
    EXPECT_EQ(info->method("doubled")->invoke(*gauge, {}), Value(std::int64_t{8}));
    info->method("add")->invoke(*gauge, std::int64_t{3});
    EXPECT_EQ(gauge->count, 7);
    info->method("reset")->invoke(*gauge, {});
    EXPECT_EQ(gauge->count, 0);
    info->method("turn")->invoke(*gauge, std::string("right"));
    EXPECT_EQ(gauge->side, GaugeSide::right);
    EXPECT_EQ(info->method("rename")->invoke(*gauge, std::string("Boss")), Value(true));
    EXPECT_EQ(gauge->title, "Boss");
}

TEST_F(RegistryTest, MethodArgumentsAreChecked) {
    struct Case {
        const char* method;
        Value arg;
        bool ok;
        const char* error;
    };
    const Case cases[] = {
        {"reset", {}, true, ""},
        {"reset", std::int64_t{1}, false, "the method reset takes no argument"},
        {"add", {}, false, "the method add takes an integer argument"},
        {"add", std::int64_t{2}, true, ""},
        {"add", 2.5, false, "expected a 32-bit integer, found 2.5"},
        {"add", std::string("two"), false, "expected a number, found a text"},
        {"turn", std::string("left"), true, ""},
        {"turn", std::string("back"), false, "expected one of left, right, found back"},
        {"rename", std::string("x"), true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + "(" + toString(c.arg) + ")");
        std::string error;
        // accepts is given no component, so it judges the argument without running the method; the
        // error must stay empty when it agrees.
        EXPECT_EQ(info->method(c.method)->accepts(c.arg, error), c.ok);
        EXPECT_EQ(error, c.error);
    }
}

TEST_F(RegistryTest, AComponentMadeOutsideGetsItsUpdatesFromItsRegisteredClass) {
    // Handed over ready-made, unlike the fixture's gauge, which addComponent<Gauge> constructs;
    // all three must get one update per frame.
    auto& made = world.createObject("Made").addComponent(std::make_unique<Gauge>());
    auto& viaFactory = world.createObject("Factory").addComponent(info->create());
    world.runFrame(0.02);
    world.runFrame(0.02);
    EXPECT_EQ(static_cast<Gauge&>(made).updates, 2);
    EXPECT_EQ(static_cast<Gauge&>(viaFactory).updates, 2);
    EXPECT_EQ(gauge->updates, 2);
}

// A loading context that fails every look-up. Number fields should not need it, and if one did,
// its message would not match the expected error.
class NoScene : public LoadContext {
public:
    SceneObject* resolvePath(std::string_view, std::string& error) override {
        error = "no objects here";
        return nullptr;
    }
    std::shared_ptr<Asset> asset(std::string_view, std::string& error) override {
        error = "no assets here";
        return nullptr;
    }
};

TEST_F(RegistryTest, NumbersFromSceneFilesAreCheckedForRange) {
    struct Case {
        const char* field;
        const char* json;
        const char* error;  // "" when it loads
    };
    // -2147483648 is the smallest 32-bit integer and 2147483648 is one past the largest.
    // 18446744073709551615 is the largest unsigned 64-bit value, which must be refused and not
    // wrap round to -1. 1e300 is beyond a float but fits the double field.
    const Case cases[] = {
        {"count", "12", ""},
        {"count", "-2147483648", ""},
        {"count", "2147483648", "the integer 2147483648 is out of range"},
        {"count", "18446744073709551615", "the integer 18446744073709551615 is out of range"},
        {"count", "1.5", "expected an integer, found the number 1.5"},
        {"speed", "0.25", ""},
        {"speed", "1e39", "the number 1e+39 is out of range"},
        {"speed", "\"fast\"", "expected a number, found the text \"fast\""},
        {"exact", "1e300", ""},
    };
    NoScene ctx;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " <- " + c.json);
        // Set afresh for each row, to a value no row loads, so a failed load that still wrote to
        // the field is noticed.
        gauge->count = 7;
        gauge->speed = 7;
        std::string error;
        const bool ok = info->field(c.field)->ops->load(addr(c.field),
                                                        nlohmann::json::parse(c.json), ctx, error);
        EXPECT_EQ(ok, *c.error == 0);
        EXPECT_EQ(error, c.error);
        if (!ok) {
            EXPECT_EQ(gauge->count, 7);
            EXPECT_EQ(gauge->speed, 7.0f);
        }
    }
}

TEST_F(RegistryTest, EventsByNameRaiseAndCountHandlers) {
    const EventInfo* asked = info->event("Asked");
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(asked->handlerCount(), 0u);
    // With no handlers the result is the default of the return type, here 0.
    EXPECT_EQ(asked->raise(std::int64_t{5}), Value(std::int64_t{0}));
    int seen = 0;
    // The address of `seen` serves as the key under which the handler is later removed.
    Gauge::Asked.add(&seen, [&seen](int x) {
        seen = x;
        return x * 3;
    });
    EXPECT_EQ(asked->handlerCount(), 1u);
    EXPECT_EQ(asked->raise(std::int64_t{5}), Value(std::int64_t{15}));
    EXPECT_EQ(seen, 5);
    // Asked is static while the handler refers to a local, so it must be removed before the test
    // returns.
    Gauge::Asked.remove(&seen);
    EXPECT_EQ(asked->handlerCount(), 0u);
}

}  // namespace
}  // namespace triform
