// triform_assetgen: makes every sound, picture and model the scenes name, from the recipes in this
// folder, into a scenes folder. Run it after changing a recipe and commit what it writes:
//
//   build/release/tools/assetgen/triform_assetgen scenes
//
// Adding an asset is one line in a table below. The voice line is spoken by espeak-ng; every
// other sample is synthesised here.

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tools/assetgen/encode.h"
#include "tools/assetgen/models.h"
#include "tools/assetgen/props.h"
#include "tools/assetgen/sounds.h"
#include "tools/assetgen/textures.h"

// The tool's own environment, which speak hands to posix_spawnp so that espeak-ng runs with the
// same variables. POSIX leaves it to the program to declare this.
extern char** environ;

namespace fs = std::filesystem;
using namespace assetgen;

namespace {

// The one sample rate of the sound side: synth passes it to each recipe, speak has the voice
// resampled to it, and main divides by it to print a length, so 24255 samples show as 1.100 s.
constexpr int kRate = 22050;

// Music a little better than effects; both mono at 22 kHz, which a phone speaker cannot tell
// from more, and which keeps the repository small.
constexpr float kMusicQuality = 0.0f;
constexpr float kEffectQuality = 0.1f;

// Speaks `words` with espeak-ng into a buffer of `seconds` (trimmed or padded). The words are
// ours and fixed; they go to espeak-ng as one argument, never through a shell.
bool speak(const std::string& words, double seconds, Buffer& out, std::string& error) {
    // The process id in the name keeps two runs at the same time from writing over each other's
    // file. Within one run the recipes are made one after another.
    const fs::path wav =
        fs::temp_directory_path() / ("triform_voice_" + std::to_string(getpid()) + ".wav");
    std::vector<std::string> args{"espeak-ng", "-v", "en-us+m3", "-s", "165",        "-p",
                                  "62",        "-a", "180",      "-w", wav.string(), words};
    // argv holds bare pointers into the strings of args, so args must stay alive and unchanged
    // until posix_spawnp returns. The null pointer at the end is how the new program finds the end
    // of its arguments.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawnp searches PATH and returns an error number instead of setting errno; anything
    // but 0 means there is no child to wait for. A system may also report a missing program
    // through a child that exits with 127, which the status test below turns into a failure.
    if (posix_spawnp(&pid, "espeak-ng", nullptr, nullptr, argv.data(), environ) != 0) {
        error = "espeak-ng could not be started (is it installed?)";
        return false;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // WEXITSTATUS has a meaning only after a normal exit, so WIFEXITED is tested first; a child
    // ended by a signal counts as failed too.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = "espeak-ng failed";
        return false;
    }
    Buffer spoken(kRate, 0);
    const bool ok = readWav(wav, kRate, spoken, error);
    // Removed before ok is looked at, so the file goes whether or not it could be read.
    fs::remove(wav);
    if (!ok) return false;
    Buffer b(kRate, seconds);
    b.mix(spoken, 0.02, 1.0f);
    b.normalize(0.85f);
    b.fadeOut(0.05);
    out = std::move(b);
    return true;
}

struct SoundRecipe {
    const char* file;  // relative to the scenes folder
    std::function<bool(Buffer&, std::string&)> make;
    float quality;
};

// Fits a plain recipe to the signature of SoundRecipe::make. The lambda ignores its error argument
// and returns true, so such a row can be reported as failed only by writeOgg.
std::function<bool(Buffer&, std::string&)> synth(Buffer (*recipe)(int)) {
    return [recipe](Buffer& b, std::string&) {
        b = recipe(kRate);
        return true;
    };
}

// Nothing is spoken yet: the lambda keeps its own copies of the words and the length, because it
// outlives this call inside the static table, and runs speak when main calls make.
std::function<bool(Buffer&, std::string&)> voice(std::string words, double seconds) {
    return
        [words, seconds](Buffer& b, std::string& error) { return speak(words, seconds, b, error); };
}

const std::vector<SoundRecipe>& soundTable() {
    static const std::vector<SoundRecipe> table{
        {"audio/menu_music.ogg", synth(menuMusic), kMusicQuality},
        {"audio/selection_music.ogg", synth(selectionMusic), kMusicQuality},
        {"audio/gameplay_music.ogg", synth(levelMusic), kMusicQuality},
        {"audio/button_click.ogg", synth(buttonClick), kEffectQuality},
        {"audio/level_complete.ogg", synth(levelComplete), kEffectQuality},
        {"audio/level_fail.ogg", synth(levelFail), kEffectQuality},
        {"audio/coin_count.ogg", synth(coinCount), kEffectQuality},
        {"audio/to_robot.ogg", synth(toRobot), kEffectQuality},
        {"audio/to_car.ogg", synth(toCar), kEffectQuality},
        {"audio/traffic_jam.ogg", synth(trafficJam), kEffectQuality},
        {"audio/hey_stop.ogg", voice("Hey, stop!", 1.1), kEffectQuality},
    };
    return table;
}

struct PictureRecipe {
    const char* file;
    std::function<Canvas()> make;
};

Color tone(float r, float g, float b) {
    return {r, g, b, 1};
}

const std::vector<PictureRecipe>& pictureTable() {
    // The skin lambdas copy these ([=]) because the static table outlives this call; a reference
    // to either would dangle once pictureTable returns.
    const Color light = rgb(245, 242, 230), dark = rgb(30, 30, 38);
    static const std::vector<PictureRecipe> table{
        // The skins keep the scenes' fallback colours as their base.
        {"textures/robot_skin_0.png",
         [=] { return skin(Pattern::Bands, tone(0.85f, 0.12f, 0.12f), light); }},
        {"textures/robot_skin_1.png",
         [=] { return skin(Pattern::Dots, tone(0.15f, 0.35f, 0.9f), light); }},
        {"textures/robot_skin_2.png",
         [=] { return skin(Pattern::Checks, tone(0.1f, 0.7f, 0.25f), dark); }},
        {"textures/robot_skin_3.png",
         [=] { return skin(Pattern::Hazard, tone(0.95f, 0.75f, 0.1f), dark); }},
        {"textures/robot_skin_4.png",
         [=] { return skin(Pattern::Chevrons, tone(0.55f, 0.2f, 0.75f), light); }},
        {"textures/car_skin_0.png",
         [=] { return skin(Pattern::RacingStripes, tone(0.9f, 0.15f, 0.1f), light); }},
        {"textures/car_skin_1.png",
         [=] { return skin(Pattern::Rings, tone(0.1f, 0.45f, 0.95f), light); }},
        {"textures/car_skin_2.png",
         [=] { return skin(Pattern::Grid, tone(0.2f, 0.8f, 0.3f), dark); }},
        {"textures/car_skin_3.png",
         [=] { return skin(Pattern::Flames, tone(1, 0.6f, 0.05f), rgb(170, 20, 10)); }},
        {"textures/car_skin_4.png",
         [=] { return skin(Pattern::Camo, tone(0.6f, 0.6f, 0.65f), dark); }},
        {"textures/icon_car.png", carIcon},
        {"textures/icon_robot.png", robotIcon},
        {"textures/icon_dino.png", dinoIcon},
        {"textures/pedal_gas.png", gasPedal},
        {"textures/pedal_brake.png", brakePedal},
        {"textures/arrow_left.png", [] { return arrow(false); }},
        {"textures/arrow_right.png", [] { return arrow(true); }},
        {"textures/brake_up.png", [] { return brakeButton(false); }},
        {"textures/brake_down.png", [] { return brakeButton(true); }},
        {"textures/pause.png", pauseIcon},
        {"textures/dim.png", dimShade},
        {"textures/logo_0.png", [] { return logo(0); }},
        {"textures/logo_1.png", [] { return logo(1); }},
        {"textures/house_ad_1.png", [] { return houseAd(1); }},
        {"textures/house_ad_2.png", [] { return houseAd(2); }},
        {"textures/house_ad_3.png", [] { return houseAd(3); }},
        {"textures/lock.png", lockIcon},
        {"textures/locked_level.png", lockedLevel},
        // The page's install icons, beside its manifest (web/, not packed with the scenes).
        {"../web/icon-192.png", [] { return appIcon(192); }},
        {"../web/icon-512.png", [] { return appIcon(512); }},
    };
    return table;
}

// No model row needs an argument, so a plain function pointer does where the picture rows use
// std::function.
struct ModelRecipe {
    const char* file;
    Model (*make)();
};

// Each under 5,000 triangles: a vehicle is seen large, the props many times over.
const std::vector<ModelRecipe>& modelTable() {
    static const std::vector<ModelRecipe> table{
        {"models/car.glb", carModel},
        {"models/car2.glb", car2Model},
        {"models/truck.glb", truckModel},
        {"models/robot.glb", robotModel},
        {"models/transformer.glb", transformerModel},
        {"models/dino.glb", dinoModel},
        {"models/enemy.glb", enemyModel},
        {"models/scenery.glb", sceneryModel},
        {"models/roadside.glb", roadsideModel},
        {"models/props.glb", propsModel},
    };
    return table;
}

}  // namespace

// Works through the three tables in turn. A row that fails is printed to stderr and counted, and
// its loop goes on, so a run without espeak-ng still makes the other assets and then ends with 1.
int main(int argc, char** argv) {
    // The count is tested first, so argv[1] is read only when it was given. A missing folder ends
    // with 2; with --help argc is 2, and the same text ends with 0.
    if (argc != 2 || std::string(argv[1]) == "--help") {
        std::fprintf(stderr, "usage: triform_assetgen SCENES_FOLDER\n");
        return argc == 2 ? 0 : 2;
    }
    const fs::path out = argv[1];
    std::error_code ec;
    // A folder that exists already is no error. ec is not looked at: if models cannot be created,
    // the stream in writeBytes fails to open and each model row is counted as a failure below.
    fs::create_directories(out / "audio", ec);
    fs::create_directories(out / "textures", ec);
    fs::create_directories(out / "models", ec);
    int failures = 0;
    for (const SoundRecipe& r : soundTable()) {
        Buffer b(kRate, 0);
        std::string error;
        // The || stops at the first failure, so writeOgg gets no buffer from a failed recipe, and
        // error holds the text of the step that returned false.
        if (!r.make(b, error) || !writeOgg(b, r.quality, out / r.file, error)) {
            std::fprintf(stderr, "%s: %s\n", r.file, error.c_str());
            ++failures;
            continue;
        }
        std::printf("%-32s %6.3f s\n", r.file, static_cast<double>(b.size()) / kRate);
    }
    for (const PictureRecipe& r : pictureTable()) {
        const Canvas c = r.make();
        std::string error;
        if (!writePng(c.width(), c.height(), c.rgba(), out / r.file, error)) {
            std::fprintf(stderr, "%s: %s\n", r.file, error.c_str());
            ++failures;
            continue;
        }
        std::printf("%-32s %d x %d\n", r.file, c.width(), c.height());
    }
    for (const ModelRecipe& r : modelTable()) {
        const Model m = r.make();
        const std::vector<std::uint8_t> bytes = m.glb();
        std::string error;
        if (!writeBytes(bytes, out / r.file, error)) {
            std::fprintf(stderr, "%s: %s\n", r.file, error.c_str());
            ++failures;
            continue;
        }
        std::printf("%-32s %zu triangles, %zu bytes\n", r.file, m.triangles(), bytes.size());
    }
    return failures == 0 ? 0 : 1;
}
