#pragma once
// ScenarioProbe: a component the runner registers for its own self-test scenes
// (tests/scenes). Every method writes a "probe ..." log line, so a scenario can see through
// the journal that a tap, a slide, a call, an event or a trigger reached it; its fields cover
// every kind the runner reads and writes (bool, int, float, text, choice, vector, object and
// component references, arrays, a material and textures, static values).

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/scene/event.h"
#include "platform/scene/registry.h"
#include "platform/services/ad_network.h"
#include "platform/ui/text.h"

namespace triform {

/// A banner side, for a method that takes a choice.
enum class ProbeSide { left, right };

template <>
struct EnumNames<ProbeSide> {
    static constexpr std::pair<const char*, ProbeSide> values[] = {{"left", ProbeSide::left},
                                                                   {"right", ProbeSide::right}};
};

class ScenarioProbe : public Component {
public:
    int hits = 0;
    int total = 0;
    float level = 0;
    std::string said;
    bool flag = false;
    ProbeSide side = ProbeSide::left;
    Vec3 point;
    ObjectRef buddy;
    std::vector<ObjectRef> items;
    Ref<AudioSource> beep;
    Ref<Text> label;
    std::shared_ptr<Material> skin;
    std::vector<std::shared_ptr<const Texture>> skins;
    /// Frames updated since start; the "Horizontal" axis as last read; "probeHits" at start.
    int frames = 0;
    float steer = 0;
    int stored = 0;

    /// Process-wide values and events (reset by Registry::resetShared).
    static int shared;
    static std::string motto;
    static Event<void()> Ping;
    static Event<void(int)> Bump;

    /// Registers the class once per process (name "ScenarioProbe").
    static void registerClass();
    static void reflect(ClassBuilder<ScenarioProbe>& c);

    void hit();                  ///< hits + 1: "probe hit N"
    void add(int n);             ///< total + n: "probe add N"
    void setLevel(float v);      ///< "probe level V"
    void say(std::string text);  ///< "probe say TEXT"
    void choose(ProbeSide s);    ///< "probe side left|right"
    void toggle();               ///< flag flips: "probe flag true|false"
    void showBuddy();            ///< shows / hides the buddy object
    void hideBuddy();
    void wear(int i);                  ///< skin's main texture = skins[i]: "probe wear NAME"
    void playBeep();                   ///< plays the beep source
    void openSite();                   ///< opens https://example.org/probe
    void quitGame();                   ///< asks the application to quit
    void goTo(std::string scene);      ///< loads a scene by name
    void freeze();                     ///< time scale 0
    void thaw();                       ///< time scale 1
    void startTimer();                 ///< 0.5 s of game time later: "probe timer"
    void startRealTimer();             ///< 0.5 s of real time later: "probe real timer"
    void save();                       ///< stores hits under "probeHits"
    void showBanner();                 ///< creates, loads and shows the banner "probe-banner"
    void loadInterstitial();           ///< loads the interstitial "probe-inter"
    void showInterstitial();           ///< shows it when loaded, else "probe no interstitial"
    void loadRewarded();               ///< loads the rewarded video "probe-reward"
    void showRewarded();               ///< shows it when loaded, else "probe no rewarded"
    void fetchRemote();                ///< fetch; its end: "probe fetch completed|failed|cancelled"
    void activateRemote();             ///< activate: "probe activated true|false" later
    void readRemote(std::string key);  ///< "probe remote KEY true|false"

    void onEnable() override;
    void onStart() override;
    void onUpdate() override;
    void onDisable() override;
    void onTriggerEnter(SceneObject& other) override;
    void onTriggerLeave(SceneObject& other) override;

private:
    void onPing();
    void onBump(int n);
    Routine timer(bool real);

    std::vector<AdListenerId> listeners_;
    BannerHandle banner_;
    InterstitialHandle interstitial_;
};

}  // namespace triform
