#pragma once
// Process-wide values that carry the chosen level (and skin) from the menu to the gameplay
// scene within one run. They have no owner object, survive every scene change and start from
// their initial values at every process start, whatever is stored. The class name is spelled
// so on purpose: scene files and scenarios name it "GameConstatns".

#include "platform/scene/reflect_fwd.h"

namespace triform {

class GameConstatns {
public:
    /// The level the gameplay scene sets up when it loads, 1 to 10 (initially 1).
    static int currentLevelNumber;
    /// Kept for the scene data; no operation reads or writes it (initially 0).
    static int robot_Number;
    /// The skin index last chosen in robot selection (initially 0).
    static int robot_Texure_No;

    static constexpr int kInitialCurrentLevelNumber = 1;
    static constexpr int kInitialRobotNumber = 0;
    static constexpr int kInitialRobotTexureNo = 0;

    /// Puts every value back to its initial value (a fresh start of the application).
    static void resetToInitial();
    /// Declares the static fields to the registry.
    static void reflect(ClassBuilder<GameConstatns>& c);
};

}  // namespace triform
