#pragma once
// One process-wide flag. The level list clears it whenever it starts a level; while it is true
// level completion does not raise "unlockLevel". Nothing sets it to true, so in play it stays
// false; it is kept because the level flow tests it.

#include "platform/scene/reflect_fwd.h"

namespace triform {

class GlobalVariables {
public:
    /// True while the level being played was opened by a rewarded video (initially false).
    static bool isWatchVideoLevel;

    static constexpr bool kInitialIsWatchVideoLevel = false;

    /// Puts the flag back to its initial value.
    static void resetToInitial();
    /// Declares the static field to the registry.
    static void reflect(ClassBuilder<GlobalVariables>& c);
};

}  // namespace triform
