/*
 * Gives scenarios a component whose fields, methods and events can be reached by name and whose
 * effects show up in the world's log. reflect() publishes the members; the methods then change a
 * field, call on the world or start an ad or remote configuration request, and many log what
 * happened. Enabling subscribes the component to the two static events and, when services exist,
 * to reward notices; disabling undoes this. Requests that end later log from callbacks, which hold
 * a Ref and check it first.
 */
#include "app/scenario/scenario_probe.h"

#include "platform/prefs/preference_store.h"
#include "platform/runtime/services_system.h"
#include "platform/scene/world.h"

namespace triform {

int ScenarioProbe::shared = 0;
std::string ScenarioProbe::motto;
Event<void()> ScenarioProbe::Ping;
Event<void(int)> ScenarioProbe::Bump;

// The static initialiser runs once per process, so repeated calls add neither a second class entry
// nor a second reset. The reset also clears both events, not just the shared values, so one run's
// subscribers do not carry over into the next.
void ScenarioProbe::registerClass() {
    static const bool once = [] {
        Registry& r = Registry::global();
        r.add<ScenarioProbe>("ScenarioProbe");
        r.addReset([] {
            shared = 0;
            motto.clear();
            Ping.clear();
            Bump.clear();
        });
        return true;
    }();
    (void)once;
}

// Lookups by name use these strings, not the C++ identifiers, so a member can be renamed in code
// while its string stays. The private handlers, ad handles and listener ids are not published.
void ScenarioProbe::reflect(ClassBuilder<ScenarioProbe>& c) {
    c.field("hits", &ScenarioProbe::hits)
        .field("total", &ScenarioProbe::total)
        .field("level", &ScenarioProbe::level)
        .field("said", &ScenarioProbe::said)
        .field("flag", &ScenarioProbe::flag)
        .field("side", &ScenarioProbe::side)
        .field("point", &ScenarioProbe::point)
        .field("buddy", &ScenarioProbe::buddy)
        .field("items", &ScenarioProbe::items)
        .field("beep", &ScenarioProbe::beep)
        .field("label", &ScenarioProbe::label)
        .field("skin", &ScenarioProbe::skin)
        .field("skins", &ScenarioProbe::skins)
        .field("frames", &ScenarioProbe::frames)
        .field("steer", &ScenarioProbe::steer)
        .field("stored", &ScenarioProbe::stored)
        .staticField("shared", &ScenarioProbe::shared)
        .staticField("motto", &ScenarioProbe::motto)
        .event("Ping", &ScenarioProbe::Ping)
        .event("Bump", &ScenarioProbe::Bump)
        .method("hit", &ScenarioProbe::hit)
        .method("add", &ScenarioProbe::add)
        .method("setLevel", &ScenarioProbe::setLevel)
        .method("say", &ScenarioProbe::say)
        .method("choose", &ScenarioProbe::choose)
        .method("toggle", &ScenarioProbe::toggle)
        .method("showBuddy", &ScenarioProbe::showBuddy)
        .method("hideBuddy", &ScenarioProbe::hideBuddy)
        .method("wear", &ScenarioProbe::wear)
        .method("playBeep", &ScenarioProbe::playBeep)
        .method("openSite", &ScenarioProbe::openSite)
        .method("quitGame", &ScenarioProbe::quitGame)
        .method("goTo", &ScenarioProbe::goTo)
        .method("freeze", &ScenarioProbe::freeze)
        .method("thaw", &ScenarioProbe::thaw)
        .method("startTimer", &ScenarioProbe::startTimer)
        .method("startRealTimer", &ScenarioProbe::startRealTimer)
        .method("save", &ScenarioProbe::save)
        .method("showBanner", &ScenarioProbe::showBanner)
        .method("loadInterstitial", &ScenarioProbe::loadInterstitial)
        .method("showInterstitial", &ScenarioProbe::showInterstitial)
        .method("loadRewarded", &ScenarioProbe::loadRewarded)
        .method("showRewarded", &ScenarioProbe::showRewarded)
        .method("fetchRemote", &ScenarioProbe::fetchRemote)
        .method("activateRemote", &ScenarioProbe::activateRemote)
        .method("readRemote", &ScenarioProbe::readRemote);
}

void ScenarioProbe::hit() {
    ++hits;
    world().log("probe hit " + std::to_string(hits));
}

void ScenarioProbe::add(int n) {
    total += n;
    world().log("probe add " + std::to_string(n));
}

void ScenarioProbe::setLevel(float v) {
    level = v;
    world().log("probe level " + toString(Value(static_cast<double>(v))));
}

void ScenarioProbe::say(std::string text) {
    // `text` is moved from here, so the log line below reads `said` instead.
    said = std::move(text);
    world().log("probe say " + said);
}

void ScenarioProbe::choose(ProbeSide s) {
    side = s;
    world().log(std::string("probe side ") + (s == ProbeSide::left ? "left" : "right"));
}

void ScenarioProbe::toggle() {
    flag = !flag;
    world().log(std::string("probe flag ") + (flag ? "true" : "false"));
}

// Without a buddy nothing happens, and this method itself writes no log line in either case.
void ScenarioProbe::showBuddy() {
    if (SceneObject* b = buddy.get()) b->setActive(true);
}

void ScenarioProbe::hideBuddy() {
    if (SceneObject* b = buddy.get()) b->setActive(false);
}

void ScenarioProbe::wear(int i) {
    // With two skins, 0 and 1 are accepted; any other index, or no material, changes nothing and
    // logs nothing. A null texture in the list is still assigned, and is logged with an empty
    // name.
    if (!skin || i < 0 || static_cast<std::size_t>(i) >= skins.size()) return;
    skin->mainTexture = skins[static_cast<std::size_t>(i)];
    world().log("probe wear " + (skin->mainTexture ? skin->mainTexture->name : std::string()));
}

void ScenarioProbe::playBeep() {
    if (AudioSource* s = beep.get()) s->play();
}

void ScenarioProbe::openSite() {
    world().openUrl("https://example.org/probe");
}
void ScenarioProbe::quitGame() {
    world().quit();
}
void ScenarioProbe::goTo(std::string scene) {
    world().loadScene(scene);
}
void ScenarioProbe::freeze() {
    world().time().setTimeScale(0);
}
void ScenarioProbe::thaw() {
    world().time().setTimeScale(1);
}

// `real` is taken by value, so the coroutine keeps its own copy and can still read it after the
// wait to choose the log text. Each start creates a new routine and does not replace one already
// waiting.
Routine ScenarioProbe::timer(bool real) {
    if (real)
        co_await waitRealSeconds(0.5);
    else
        co_await waitSeconds(0.5);
    world().log(real ? "probe real timer" : "probe timer");
}

void ScenarioProbe::startTimer() {
    startRoutine(timer(false));
}
void ScenarioProbe::startRealTimer() {
    startRoutine(timer(true));
}

// Writes only `hits`; `stored` keeps its old value until onStart() reads the preference.
void ScenarioProbe::save() {
    world().prefs().setInt("probeHits", hits);
}

void ScenarioProbe::showBanner() {
    Services* s = servicesOf(world());
    if (!s) return;
    // The banner is created on the first call and its handle reused later, while loading and
    // showing are requested on each call.
    if (!banner_)
        banner_ = s->adNetwork->createBanner("probe-banner", AdSize{320, 50}, AdPosition::Bottom);
    s->adNetwork->loadBanner(banner_, AdTargeting::NonPersonalised);
    s->adNetwork->showBanner(banner_);
}

void ScenarioProbe::loadInterstitial() {
    Services* s = servicesOf(world());
    if (!s) return;
    if (!interstitial_) interstitial_ = s->adNetwork->createInterstitial("probe-inter");
    s->adNetwork->loadInterstitial(interstitial_, AdTargeting::Personalised);
}

// One log line covers three cases: no services, nothing created by loadInterstitial() yet, or a
// show the network refused. The tests run in that order, so the handle is checked before use.
void ScenarioProbe::showInterstitial() {
    Services* s = servicesOf(world());
    if (!s || !interstitial_ || !s->adNetwork->showInterstitial(interstitial_))
        world().log("probe no interstitial");
}

void ScenarioProbe::loadRewarded() {
    if (Services* s = servicesOf(world()))
        s->adNetwork->loadRewarded("probe-reward", AdTargeting::Personalised);
}

void ScenarioProbe::showRewarded() {
    Services* s = servicesOf(world());
    if (!s || !s->adNetwork->showRewarded()) world().log("probe no rewarded");
}

void ScenarioProbe::fetchRemote() {
    Services* s = servicesOf(world());
    if (!s) return;
    // The outcome may arrive after this component is gone, so the callback holds a Ref rather than
    // `this` and logs nothing when get() gives null.
    const Ref<ScenarioProbe> self(this);
    s->remoteConfig->fetch(0, [self](FetchOutcome outcome) {
        ScenarioProbe* p = self.get();
        if (!p) return;
        // An outcome other than Completed or Failed is reported as "cancelled".
        const char* word = outcome == FetchOutcome::Completed ? "completed"
                           : outcome == FetchOutcome::Failed  ? "failed"
                                                              : "cancelled";
        p->world().log(std::string("probe fetch ") + word);
    });
}

void ScenarioProbe::activateRemote() {
    Services* s = servicesOf(world());
    if (!s) return;
    const Ref<ScenarioProbe> self(this);
    s->remoteConfig->activate([self](bool activated) {
        if (ScenarioProbe* p = self.get())
            p->world().log(std::string("probe activated ") + (activated ? "true" : "false"));
    });
}

void ScenarioProbe::readRemote(std::string key) {
    Services* s = servicesOf(world());
    if (!s) return;
    world().log("probe remote " + key + " " + (s->remoteConfig->getBool(key) ? "true" : "false"));
}

// Must stay paired with onDisable(): the events are static and outlive the component, and a reward
// listener left behind would log the same reward again after the next enable.
void ScenarioProbe::onEnable() {
    Ping.add(this, &ScenarioProbe::onPing);
    Bump.add(this, &ScenarioProbe::onBump);
    if (Services* s = servicesOf(world())) {
        const Ref<ScenarioProbe> self(this);
        AdListener l;
        l.onRewarded = [self](const AdRef&, const AdReward& r) {
            if (ScenarioProbe* p = self.get())
                p->world().log("probe rewarded " + toString(Value(r.amount)) + " " + r.type);
        };
        listeners_.push_back(s->adNetwork->addListener(AdKind::Rewarded, std::move(l)));
    }
}

// Reads what an earlier save() stored, or 0 when there is no value: after a save with 3 hits, a
// later start reads 3.
void ScenarioProbe::onStart() {
    stored = world().prefs().getInt("probeHits", 0);
    world().log("probe start " + object().path());
}

void ScenarioProbe::onUpdate() {
    ++frames;
    steer = world().input().axis("Horizontal");
    if (world().input().keyDown(Key::Escape)) world().log("probe escape down");
    if (world().input().keyUp(Key::Escape)) world().log("probe escape up");
}

void ScenarioProbe::onDisable() {
    Ping.remove(this, &ScenarioProbe::onPing);
    Bump.remove(this, &ScenarioProbe::onBump);
    if (Services* s = servicesOf(world()))
        for (AdListenerId id : listeners_) s->adNetwork->removeListener(id);
    // Cleared even without services, so a later enable starts with an empty list and old ids are
    // not removed twice.
    listeners_.clear();
}

void ScenarioProbe::onTriggerEnter(SceneObject& other) {
    world().log("probe enter " + other.name());
}
void ScenarioProbe::onTriggerLeave(SceneObject& other) {
    world().log("probe leave " + other.name());
}

// The object name tells apart several probes answering the same event.
void ScenarioProbe::onPing() {
    world().log("probe ping " + object().name());
}

// `shared` is static, and each subscribed probe adds `n`: with two enabled, a Bump of 5 raises it
// by 10.
void ScenarioProbe::onBump(int n) {
    shared += n;
    world().log("probe bump " + std::to_string(n));
}

}  // namespace triform
