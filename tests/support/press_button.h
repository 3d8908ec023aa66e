#pragma once
// A player's click on the button of the object at `path`, for tests that drive a scene the way
// its controls do. Fails the test when the object, its button, or the click is not there.

#include <gtest/gtest.h>

#include "platform/scene/world.h"
#include "platform/ui/button.h"

namespace triform::test {

inline void pressButton(World& w, const char* path) {
    SceneObject* o = w.findByPath(path);
    ASSERT_NE(o, nullptr) << path;
    auto* b = o->getComponent<Button>();
    ASSERT_NE(b, nullptr) << path;
    EXPECT_TRUE(b->click()) << path << " refused the press";
}

}  // namespace triform::test
