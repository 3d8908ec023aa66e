#pragma once
// RobotSelection: the robot selection panel of the menu. The player browses the five robot
// skins (wrapping round at both ends), buys a locked one with "XP", and picks an owned one for
// play; the pick goes to "Selected_Robot" and on to the level selection.
//
// Wake (the first time the panel is shown in a menu visit): publishes `robo`, starts at robot
// 0, stores 1 under "unLockRobot1" (robot 0 is always owned), writes the balance as three
// spaces and the grouped number, and brings the panel in line with robot 0 (CheckRobots).
// Ownership of robot i is the stored "unLockRobot<i+1>" = 1. Balance texts use the "n0" format
// of the device's culture (NumberCulture): "   1,500" at wake, " 1,500" after a purchase.
//
// Decisions of ours:
// - Prices (`xps`, set in the scene): 0, 900, 1500, 2400, 3600. With 300 XP a level the second
//   robot is three wins away and all five take about three runs through the ten levels.
// - A price table shorter than the robot on show leaves the price label empty and the robot
//   cannot be bought; a negative price counts as missing.
// - Buying a robot that is already owned charges nothing.
// - When the panel is hidden while a model swap or the low-balance notice is still waiting
//   (the routines end with the panel), their end state is applied at once: the model of the
//   robot on show is shown and the notice hidden, so the panel never reopens showing a model
//   other than the one the overlay describes, or a notice that never goes away.

#include <optional>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/reflect_fwd.h"

namespace triform {

class Text;
class soundManagerGamePlay;

class RobotSelection : public Component {
public:
    // Fields in scene order.
    ObjectRef left;
    ObjectRef right;
    /// The robot models, index = robot index.
    std::vector<ObjectRef> robots;
    ObjectRef main_menu_screen;
    ObjectRef levelselection;
    ObjectRef robotselection;
    Ref<Text> XPText;
    /// The locked overlay with the price and the buy button.
    ObjectRef Lockeddialoge;
    /// The robot on show, 0 to 4.
    int robotNo = 0;
    /// Price of robot i in "XP".
    std::vector<int> xps;
    Ref<Text> buyText;
    ObjectRef select;
    ObjectRef notEnoughCash;
    /// The live robot selection controller; empty once its scene is gone.
    static Ref<RobotSelection> robo;
    Ref<soundManagerGamePlay> soundManagerGamePlayhandler;

    /// Robots to browse (skin indexes 0 to 4).
    static constexpr int kRobotCount = 5;
    /// Seconds of game time before the model on show is swapped.
    static constexpr double kSwapDelay = 0.1;
    /// Seconds of game time the low-balance notice stays up.
    static constexpr double kNoticeTime = 3.0;

    /// Shows the next robot (4 wraps to 0).
    void OnNextButton();
    /// Shows the previous robot (0 wraps to 4).
    void OnBackButton();
    /// Buys the robot on show when the balance covers its price.
    void BuyButtonClicked();
    /// Picks the robot on show and opens the level selection.
    void SelectButton();
    /// Back to the main menu (the music is left as it is).
    void BackButton();

    /// Brings the overlay, price label, select button and arrows in line with robot n.
    void CheckRobots(int n);
    /// After 0.1 s shows only the model of the robot on show.
    Routine wait();
    /// Shows the low-balance notice for 3 s.
    Routine NotEnoughCash();

    void onWake() override;
    void onDisable() override;

    /// Clears `robo` (a fresh start of the application).
    static void resetShared();
    static void reflect(ClassBuilder<RobotSelection>& c);

private:
    /// The price of robot n, or nothing when the table has none.
    std::optional<int> price(int n) const;
    bool owned(int n);
    void showModel();
    void browse(int next);
    int pendingSwaps_ = 0;
    int pendingNotices_ = 0;
};

}  // namespace triform
