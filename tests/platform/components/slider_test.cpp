// Slider: clamping, notify against without-notify, the value passed as a float unless a
// binding brings its own argument, and drags gated like presses.

#include "platform/ui/slider.h"

#include "component_fixture.h"

namespace triform::testing {
namespace {

// The object names matter: the log test expects the path /Music in its message. Tests that leave
// the bounds alone rely on the default range of 0 to 1 and a starting value of 0.
class SliderTest : public ComponentTest {
protected:
    Slider& slider = world.createObject("Music").addComponent<Slider>();
    CallRecorder& rec = world.createObject("Sound").addComponent<CallRecorder>();
};

// The new value is clamped first and compared afterwards. Setting 7 on a slider already at 1 gives
// 1 again, so nothing is called. Reversed bounds act as the same range: with 1 and 0, setting 2
// gives 1.
TEST_F(SliderTest, SetValueClampsAndNotifiesOnlyOnChange) {
    struct Case {
        const char* name;
        float min, max, start;
        bool notify;
        float set;
        float value;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"inside the range", 0, 1, 0.2f, true, 0.5f, 0.5f, {"float 0.5"}},
        {"above the maximum", 0, 1, 0.2f, true, 2.0f, 1.0f, {"float 1"}},
        {"below the minimum", 0, 1, 0.2f, true, -3.0f, 0.0f, {"float 0"}},
        {"other bounds", 10, 20, 15, true, 25, 20, {"float 20"}},
        {"bounds reversed", 1, 0, 0.5f, true, 2, 1, {"float 1"}},
        {"the same value", 0, 1, 0.5f, true, 0.5f, 0.5f, {}},
        {"clamped to the same value", 0, 1, 1.0f, true, 7, 1, {}},
        {"without notify", 0, 1, 0.2f, false, 0.7f, 0.7f, {}},
        {"without notify clamps too", 0, 1, 0.2f, false, 9, 1, {}},
    };
    slider.onValueChanged = {bindTo(rec, "takeFloat")};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rec.calls.clear();
        slider.minValue = c.min;
        slider.maxValue = c.max;
        // Writing the field directly sets the starting value without calling the binding. The
        // cases that expect no calls depend on that.
        slider.value = c.start;
        if (c.notify)
            slider.setValue(c.set);
        else
            slider.setValueWithoutNotify(c.set);
        EXPECT_FLOAT_EQ(slider.value, c.value);
        EXPECT_EQ(rec.calls, c.calls);
    }
}

// The bindings run in list order. The slider's value fills in where a binding has no argument, and
// ping, which takes none, is still called.
TEST_F(SliderTest, ABindingWithItsOwnArgumentKeepsIt) {
    slider.onValueChanged = {bindTo(rec, "takeInt", std::int64_t{7}), bindTo(rec, "takeFloat"),
                             bindTo(rec, "ping")};
    slider.setValue(0.25f);
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"int 7", "float 0.25", "ping"}));
}

// 0.5 is no integer, so the first binding is skipped and logged. The one after it must still run.
TEST_F(SliderTest, AValueThatDoesNotFitTheMethodIsLogged) {
    slider.onValueChanged = {bindTo(rec, "takeInt"), bindTo(rec, "takeFloat")};
    slider.setValue(0.5f);
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"float 0.5"}));
    EXPECT_TRUE(
        journalHas("log-error Slider on /Music: the value-changed binding to takeInt was not "
                   "called: expected a 32-bit integer, found 0.5"));
}

TEST_F(SliderTest, ADragIsRefusedWhenTheSliderTakesNoInput) {
    slider.onValueChanged = {bindTo(rec, "takeFloat")};
    slider.interactable = false;
    EXPECT_FALSE(slider.drag(0.6f));
    slider.interactable = true;
    slider.object().setActive(false);
    EXPECT_FALSE(slider.drag(0.6f));
    // Neither refused drag may leave a trace in the value. The recorder at the end likewise holds
    // just the call from the accepted drag.
    EXPECT_FLOAT_EQ(slider.value, 0);
    slider.object().setActive(true);
    EXPECT_TRUE(slider.drag(0.6f));
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"float 0.6"}));
}

// The value and the binding are both set between beginBuild and endBuild, before the slider wakes.
// The binding is thus in place when 3 is clamped to 1, and the empty recorder shows that waking
// does not notify.
TEST_F(ComponentTest, ASceneValueOutsideTheRangeIsClampedSilentlyAtWake) {
    world.beginBuild();
    auto& s = world.createObject("Bar").addComponent<Slider>();
    auto& rec = world.createObject("Sound").addComponent<CallRecorder>();
    s.value = 3;
    s.onValueChanged = {bindTo(rec, "takeFloat")};
    world.endBuild();
    EXPECT_FLOAT_EQ(s.value, 1);
    EXPECT_TRUE(rec.calls.empty());
}

}  // namespace
}  // namespace triform::testing
