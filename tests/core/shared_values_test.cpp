// The process-wide shared values: their initial values, the one reset that a fresh start of
// the application runs, and reading and writing them by name as scenarios do.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/analytics_service.h"
#include "core/core_classes.h"
#include "core/game_constatns.h"
#include "core/global_variables.h"
#include "core/mediation_settings.h"
#include "platform/scene/registry.h"

namespace triform {
namespace {

// The registry finds classes by name, so registration must come before the first lookup, and once
// for the whole suite is enough. The values themselves are static and live as long as the process,
// so every test is bracketed by resets.
class SharedValues : public ::testing::Test {
protected:
    static void SetUpTestSuite() { registerCoreClasses(); }
    // Resetting before the test makes its starting point independent of whatever ran earlier in
    // the same process.
    void SetUp() override { Registry::global().resetShared(); }
    // Resetting again afterwards keeps changed values from reaching later tests. GoogleTest runs
    // TearDown even when a fatal assertion has left the test body early.
    void TearDown() override { Registry::global().resetShared(); }

    // Finds the class, then the field, and records a test failure if either is missing. It uses
    // EXPECT because the ASSERT macros need a function returning void. On a miss the caller gets a
    // blank FieldInfo, so callers test ops before using it.
    static const FieldInfo& field(const char* cls, const char* name) {
        const ClassInfo* info = Registry::global().find(cls);
        EXPECT_NE(info, nullptr) << cls;
        const FieldInfo* f = info ? info->field(name) : nullptr;
        EXPECT_NE(f, nullptr) << cls << "." << name;
        // Static because the function returns a reference, and a plain local would be gone by the
        // time the caller used it.
        static FieldInfo none;
        return f ? *f : none;
    }
    // Goes through the field's registered get operation, the way a scenario does, and not through
    // the C++ variable. The address is taken with a null object because these fields are static
    // and belong to no instance.
    static Value read(const char* cls, const char* name) {
        const FieldInfo& f = field(cls, name);
        Value v;
        if (f.ops) {
            EXPECT_TRUE(f.ops->get(f.address(nullptr), v)) << name;
        }
        // For a missing field this is still the default Value; the failure has already been
        // recorded by field().
        return v;
    }
    // Returns false both for a refused value and for an unknown field, but the unknown field also
    // fails the test inside field(). A misspelt name therefore cannot pass as a correctly refused
    // write. The error text is dropped, since callers only need the result.
    static bool write(const char* cls, const char* name, const Value& v) {
        const FieldInfo& f = field(cls, name);
        std::string error;
        return f.ops && f.ops->set(f.address(nullptr), v, error);
    }
};

// Every shared value as a scenario reads it after a fresh start.
struct InitialValue {
    // The names must match the registered spelling exactly, unusual spellings included, because
    // the lookup is by text.
    const char* cls;
    const char* field;
    // Held in the form that reading by name gives: integers as 64-bit, ad positions and sizes as
    // text such as "top-left" or "400x45".
    Value expected;
};
// Shared by the fresh start test and the reset test, so both are held to the same values. A new
// shared value needs a row here and also an assignment in OneResetPutsEveryValueBack, or its reset
// goes unproven.
const std::vector<InitialValue>& initialValues() {
    // Built on the first call and kept, so the returned reference stays valid for the rest of the
    // run.
    static const std::vector<InitialValue> table = {
        {"GameConstatns", "currentLevelNumber", std::int64_t{1}},
        {"GameConstatns", "robot_Number", std::int64_t{0}},
        {"GameConstatns", "robot_Texure_No", std::int64_t{0}},
        {"GlobalVariables", "isWatchVideoLevel", false},
        {"MediationSettings", "applicationId", std::string("builtin-test-app")},
        {"MediationSettings", "bannerPosition", std::string("top-left")},
        {"MediationSettings", "bannerSize", std::string("400x45")},
        {"MediationSettings", "BigbannerPosition", std::string("bottom-left")},
        {"MediationSettings", "bigBannerSize", std::string("80x50")},
        {"MediationSettings", "bannerAdUnitId", std::string("builtin-test-banner-top")},
        {"MediationSettings", "interOnModeSelection", std::string("builtin-test-inter-mode")},
        {"MediationSettings", "interOnSelectionAdUnitId",
         std::string("builtin-test-inter-selection")},
        {"MediationSettings", "interOnPauseAdUnitId", std::string("")},
        {"MediationSettings", "rewardedAdUnitId", std::string("builtin-test-rewarded")},
        {"MediationSettings", "ExtraBigbannerLeftAdUnitId",
         std::string("builtin-test-banner-left")},
        {"MediationSettings", "ExtraBigbannerRightAdUnitId",
         std::string("builtin-test-banner-right")},
        {"MediationSettings", "ExtraBannerPositionLeft", std::string("bottom-left")},
        {"MediationSettings", "ExtraBannerPositionright", std::string("bottom-right")},
        {"MediationSettings", "ExtraBigBannerSize", std::string("340x40")},
        {"MediationSettings", "ExtraBigBannerSizeSmall", std::string("250x250")},
        {"MediationSettings", "BannerGamePlay", std::string("300x50")},
        {"MediationSettings", "userConsent", false},
        {"AnalyticsService", "levelStartEventName", std::string("level_start")},
    };
    return table;
}

TEST_F(SharedValues, StartFromTheirInitialValues) {
    for (const auto& v : initialValues()) {
        // Adds the class and field name to every failure in this pass of the loop, including those
        // recorded inside field().
        SCOPED_TRACE(std::string(v.cls) + "." + v.field);
        EXPECT_TRUE(valuesEqual(read(v.cls, v.field), v.expected))
            << "found " << toString(read(v.cls, v.field));
    }
}

// Assigns through the C++ variables and reads back through the registry, so the registered names
// must reach the same storage. Each row of the table has an assignment here, and each assigned
// value differs from the expected one, for example level 7 against 1. A value the reset skipped
// would therefore show up.
TEST_F(SharedValues, OneResetPutsEveryValueBack) {
    // Change every value the way the game (or a scenario) would, then start afresh.
    GameConstatns::currentLevelNumber = 7;
    GameConstatns::robot_Number = 3;
    GameConstatns::robot_Texure_No = 4;
    GlobalVariables::isWatchVideoLevel = true;
    MediationSettings::applicationId = "changed";
    MediationSettings::bannerPosition = AdPosition::Center;
    MediationSettings::bannerSize = {1, 1};
    MediationSettings::BigbannerPosition = AdPosition::Top;
    MediationSettings::bigBannerSize = {2, 2};
    MediationSettings::bannerAdUnitId = "changed";
    MediationSettings::interOnModeSelection = "changed";
    MediationSettings::interOnSelectionAdUnitId = "changed";
    MediationSettings::interOnPauseAdUnitId = "changed";
    MediationSettings::rewardedAdUnitId = "changed";
    MediationSettings::ExtraBigbannerLeftAdUnitId = "changed";
    MediationSettings::ExtraBigbannerRightAdUnitId = "changed";
    MediationSettings::ExtraBannerPositionLeft = AdPosition::Top;
    MediationSettings::ExtraBannerPositionright = AdPosition::Top;
    MediationSettings::ExtraBigBannerSize = {3, 3};
    MediationSettings::ExtraBigBannerSizeSmall = {4, 4};
    MediationSettings::BannerGamePlay = {5, 5};
    MediationSettings::userConsent = true;
    AnalyticsService::levelStartEventName = "changed";

    // The same call that SetUp makes, this time with every value in the table known to be changed.
    Registry::global().resetShared();

    for (const auto& v : initialValues()) {
        SCOPED_TRACE(std::string(v.cls) + "." + v.field);
        EXPECT_TRUE(valuesEqual(read(v.cls, v.field), v.expected))
            << "found " << toString(read(v.cls, v.field));
    }
}

// Compares the whole list of names at once, so a missing, added or swapped field fails. Adding a
// setting means adding its name here at the matching position.
TEST_F(SharedValues, AdSettingsAreDeclaredInTheirOrder) {
    const std::vector<std::string> order = {"applicationId",
                                            "bannerPosition",
                                            "bannerSize",
                                            "BigbannerPosition",
                                            "bigBannerSize",
                                            "bannerAdUnitId",
                                            "interOnModeSelection",
                                            "interOnSelectionAdUnitId",
                                            "interOnPauseAdUnitId",
                                            "rewardedAdUnitId",
                                            "ExtraBigbannerLeftAdUnitId",
                                            "ExtraBigbannerRightAdUnitId",
                                            "ExtraBannerPositionLeft",
                                            "ExtraBannerPositionright",
                                            "ExtraBigBannerSize",
                                            "ExtraBigBannerSizeSmall",
                                            "BannerGamePlay",
                                            "userConsent"};
    const ClassInfo* info = Registry::global().find("MediationSettings");
    // Fatal, because the loop below dereferences the pointer.
    ASSERT_NE(info, nullptr);
    std::vector<std::string> declared;
    for (const auto& f : info->fields()) {
        // A non-static field would need an object to read from, while read() and write() pass
        // none.
        EXPECT_TRUE(f.isStatic) << f.name;
        declared.push_back(f.name);
    }
    EXPECT_EQ(declared, order);
}

// The opposite direction to the reset test: values are written by name and checked in the C++
// variables, so a write that landed in the wrong field would be noticed.
TEST_F(SharedValues, ScenariosWriteThemByName) {
    EXPECT_TRUE(write("GameConstatns", "currentLevelNumber", std::int64_t{4}));
    EXPECT_EQ(GameConstatns::currentLevelNumber, 4);
    EXPECT_TRUE(write("GlobalVariables", "isWatchVideoLevel", true));
    EXPECT_TRUE(GlobalVariables::isWatchVideoLevel);
    EXPECT_TRUE(write("MediationSettings", "userConsent", true));
    EXPECT_TRUE(MediationSettings::userConsent);
    // Positions are written as text and stored as the enum value.
    EXPECT_TRUE(write("MediationSettings", "ExtraBannerPositionright", std::string("top-right")));
    EXPECT_EQ(MediationSettings::ExtraBannerPositionright, AdPosition::TopRight);
    // The text is split into width and height, so "320x100" must arrive as 320 and 100 in that
    // order.
    EXPECT_TRUE(write("MediationSettings", "BannerGamePlay", std::string("320x100")));
    EXPECT_EQ(MediationSettings::BannerGamePlay, (AdSize{320, 100}));
}

// The cases cover text for a number, a fraction for an integer, a size without its separator, a
// zero width, a missing height and an unknown position name.
TEST_F(SharedValues, BadWritesLeaveTheValue) {
    const struct {
        const char* cls;
        const char* field;
        Value v;
    } bad[] = {
        {"GameConstatns", "currentLevelNumber", std::string("four")},
        {"GameConstatns", "currentLevelNumber", 2.5},
        {"MediationSettings", "BannerGamePlay", std::string("300 by 50")},
        {"MediationSettings", "BannerGamePlay", std::string("0x50")},
        {"MediationSettings", "BannerGamePlay", std::string("300x")},
        {"MediationSettings", "bannerPosition", std::string("middle")},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(std::string(b.field) + " = " + toString(b.v));
        // Taken before the write so that a half-applied one is caught. BannerGamePlay starts at
        // 300x50; a setter that stored the width of "0x50" before refusing it would leave 0x50 and
        // fail the comparison below.
        const Value before = read(b.cls, b.field);
        EXPECT_FALSE(write(b.cls, b.field, b.v));
        EXPECT_TRUE(valuesEqual(read(b.cls, b.field), before));
    }
}

}  // namespace
}  // namespace triform
