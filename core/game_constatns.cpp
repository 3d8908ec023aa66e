/*
 * Defines the shared level and skin values, starts and resets them from the same constants, and
 * gives the registry their addresses, so that access by name reaches the very variables the game
 * code uses.
 */
#include "core/game_constatns.h"

#include "platform/scene/registry.h"

namespace triform {

int GameConstatns::currentLevelNumber = GameConstatns::kInitialCurrentLevelNumber;
int GameConstatns::robot_Number = GameConstatns::kInitialRobotNumber;
int GameConstatns::robot_Texure_No = GameConstatns::kInitialRobotTexureNo;

void GameConstatns::resetToInitial() {
    currentLevelNumber = kInitialCurrentLevelNumber;
    robot_Number = kInitialRobotNumber;
    robot_Texure_No = kInitialRobotTexureNo;
}

void GameConstatns::reflect(ClassBuilder<GameConstatns>& c) {
    c.staticField("currentLevelNumber", &currentLevelNumber)
        .staticField("robot_Number", &robot_Number)
        .staticField("robot_Texure_No", &robot_Texure_No);
}

}  // namespace triform
