/*
 * Runs a panel for browsing, buying and selecting robots, centred on robotNo and the preference
 * store. The arrow handlers go through browse, which updates the overlay at once through
 * CheckRobots and leaves the model to a delayed routine; buying and selecting then act on robotNo.
 * Ownership and balance are read from the store when needed, not kept in fields. Two counters
 * track the routines still waiting, so onDisable can apply their end state.
 */
#include "menu/robot_selection.h"

#include "platform/scene/registry.h"

#include <string>

#include "audio/sound_manager_game_play.h"
#include "core/game_constatns.h"
#include "core/mediation_settings.h"
#include "core/stored_keys.h"
#include "menu/menu_actions.h"
#include "menu/number_culture.h"
#include "platform/prefs/preference_store.h"
#include "platform/scene/world.h"
#include "platform/ui/text.h"

namespace triform {

Ref<RobotSelection> RobotSelection::robo;

using menu::click;
using menu::setShown;

namespace {
constexpr int kOwned = 1;

void setText(const Ref<Text>& label, std::string text) {
    if (Text* t = label.get()) t->text = std::move(text);
}
}  // namespace

void RobotSelection::resetShared() {
    robo = {};
}

void RobotSelection::onWake() {
    robo = this;
    robotNo = 0;
    // Must come before CheckRobots(0) below, which reads this key to decide whether the first
    // robot shows as locked.
    world().prefs().setInt(unLockRobotKey(0), kOwned);
    world().log("");
    setText(XPText, "   " + NumberCulture::formatN0(world().prefs().getInt(kXpKey, kXpDefault)));
    CheckRobots(0);
}

void RobotSelection::onDisable() {
    // The panel's routines end with it: finish what they were waiting to do.
    if (pendingSwaps_ > 0) showModel();
    if (pendingNotices_ > 0) setShown(notEnoughCash, false);
    // The ended routines can no longer count themselves down, so a leftover count would make the
    // next hide act on swaps or notices that no longer exist.
    pendingSwaps_ = 0;
    pendingNotices_ = 0;
}

// Returns an optional because 0 is a real price: with prices 0 and 900, robot 0 costs 0 while
// robot 2 has no price at all.
std::optional<int> RobotSelection::price(int n) const {
    if (n < 0 || static_cast<std::size_t>(n) >= xps.size()) return std::nullopt;
    const int p = xps[static_cast<std::size_t>(n)];
    if (p < 0) return std::nullopt;
    return p;
}

bool RobotSelection::owned(int n) {
    return world().prefs().getInt(unLockRobotKey(n), kUnLockRobotDefault) == kOwned;
}

// Works from its argument and does not set robotNo, so a caller has to keep the two in step, as
// browse does.
void RobotSelection::CheckRobots(int n) {
    const int stored = world().prefs().getInt(unLockRobotKey(n), kUnLockRobotDefault);
    world().log(std::to_string(stored) + "uncle");
    world().log("if" + std::to_string(n));
    if (stored == kOwned) {
        setShown(Lockeddialoge, false);
        const auto first = price(0);
        setText(buyText, first ? std::to_string(*first) : std::string());
        setShown(select, true);
        world().log("if" + std::to_string(n));
    } else {
        const auto p = price(n);
        setText(buyText, p ? std::to_string(*p) : std::string());
        world().log("price robotNo " + std::to_string(n) + " " + (p ? std::to_string(*p) : ""));
        setShown(Lockeddialoge, true);
        setShown(select, false);
        world().log("ifsfjsdhkfhsjfdfghfhdshfsdhfh");
    }
    if (n != kRobotCount - 1) setShown(right, true);
    if (n != 0) setShown(left, true);
}

void RobotSelection::browse(int next) {
    click(soundManagerGamePlayhandler);
    robotNo = next;
    CheckRobots(robotNo);
    // Counted only if the routine really started; without a running wait() nothing would take the
    // count down again.
    if (startRoutine(wait()) != RoutineId{}) ++pendingSwaps_;
}

// Any index outside 0 to 3 goes to 0, so a robotNo set out of range recovers here: 3 gives 4,
// while 4 and 7 give 0.
void RobotSelection::OnNextButton() {
    browse(robotNo >= 0 && robotNo < kRobotCount - 1 ? robotNo + 1 : 0);
}

// Mirror of OnNextButton: 1 gives 0, while 0 and any index out of range give 4.
void RobotSelection::OnBackButton() {
    browse(robotNo >= 1 && robotNo <= kRobotCount - 1 ? robotNo - 1 : kRobotCount - 1);
}

// Reads robotNo when it runs, not when the swap was asked for. Two quick clicks from 0 to 2 start
// two routines, and both show model 2. An index without a model leaves them all hidden.
void RobotSelection::showModel() {
    for (const ObjectRef& model : robots) setShown(model, false);
    if (robotNo >= 0 && static_cast<std::size_t>(robotNo) < robots.size())
        setShown(robots[static_cast<std::size_t>(robotNo)], true);
}

Routine RobotSelection::wait() {
    co_await waitSeconds(kSwapDelay);
    if (pendingSwaps_ > 0) --pendingSwaps_;
    showModel();
}

void RobotSelection::BuyButtonClicked() {
    click(soundManagerGamePlayhandler);
    PreferenceStore& prefs = world().prefs();
    const int balance = prefs.getInt(kXpKey, kXpDefault);
    const auto cost = price(robotNo);
    if (!cost || owned(robotNo)) return;
    // A balance equal to the price is enough: 900 buys a robot at 900 and leaves 0.
    if (balance < *cost) {
        if (startRoutine(NotEnoughCash()) != RoutineId{}) ++pendingNotices_;
        return;
    }
    setShown(Lockeddialoge, false);
    prefs.setInt(unLockRobotKey(robotNo), kOwned);
    // Cannot go below zero, since a smaller balance has returned above, and cannot grow, since
    // price() gives no negative value.
    prefs.setInt(kXpKey, balance - *cost);
    setText(XPText, " " + NumberCulture::formatN0(prefs.getInt(kXpKey, kXpDefault)));
}

Routine RobotSelection::NotEnoughCash() {
    setShown(notEnoughCash, true);
    co_await waitSeconds(kNoticeTime);
    if (pendingNotices_ > 0) --pendingNotices_;
    setShown(notEnoughCash, false);
}

// Does not test ownership itself; it relies on CheckRobots hiding `select` for a robot that is not
// owned.
void RobotSelection::SelectButton() {
    click(soundManagerGamePlayhandler);
    GameConstatns::robot_Texure_No = robotNo;
    world().prefs().setInt(kSelectedRobotKey, GameConstatns::robot_Texure_No);
    setShown(levelselection, true);
    setShown(robotselection, false);
    menu::interstitial(MediationSettings::interOnSelectionAdUnitId);
}

// Leaves robotNo and the stored pick as they were, since only SelectButton writes the pick here.
void RobotSelection::BackButton() {
    click(soundManagerGamePlayhandler);
    setShown(robotselection, false);
    setShown(main_menu_screen, true);
    menu::interstitial(MediationSettings::interOnSelectionAdUnitId);
}

void RobotSelection::reflect(ClassBuilder<RobotSelection>& c) {
    using R = RobotSelection;
    c.field("left", &R::left)
        .field("right", &R::right)
        .field("robots", &R::robots)
        .field("main_menu_screen", &R::main_menu_screen)
        .field("levelselection", &R::levelselection)
        .field("robotselection", &R::robotselection)
        .field("XPText", &R::XPText)
        .field("Lockeddialoge", &R::Lockeddialoge)
        .field("robotNo", &R::robotNo)
        .field("xps", &R::xps)
        .field("buyText", &R::buyText)
        .field("select", &R::select)
        .field("notEnoughCash", &R::notEnoughCash)
        .staticField("robo", &R::robo)
        .field("soundManagerGamePlayhandler", &R::soundManagerGamePlayhandler);
    c.method("OnNextButton", &R::OnNextButton)
        .method("OnBackButton", &R::OnBackButton)
        .method("BuyButtonClicked", &R::BuyButtonClicked)
        .method("SelectButton", &R::SelectButton)
        .method("BackButton", &R::BackButton)
        .method("CheckRobots", &R::CheckRobots);
}

}  // namespace triform
