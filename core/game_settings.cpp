/*
 * Applies a JSON settings text over values that live for the whole process: the MediationSettings
 * strings, a table of links, the ad manager's ids, the remote server and the interstitial cap.
 * load turns a file into text, loadText parses it, and a Reader walks the sections, storing good
 * entries and sending each bad one to the journal with its line. The getters return what is stored
 * at that moment. An empty link table means that the built-in values have not been filled in yet,
 * so the code that depends on them checks it first and calls resetToInitial. The state has no
 * lock, so a load or reset must not run while another thread reads.
 */
#include "core/game_settings.h"

#include <map>
#include <nlohmann/json.hpp>

#include "core/mediation_settings.h"
#include "platform/base/text_file.h"
#include "platform/scene/json_lines.h"
#include "platform/scene/registry.h"

namespace triform {

namespace {

using nlohmann::json;

// The ad settings the file may set, by their MediationSettings names.
struct AdSetting {
    const char* name;
    // Points at the static MediationSettings string itself, so storing through it changes the
    // shared value at once. The table takes only addresses and does not read the strings while it
    // is being set up.
    std::string* field;
};
// This table is both the list of accepted names and the place each one is stored; a key without a
// row here is reported as unknown.
const AdSetting kAdSettings[] = {
    {"applicationId", &MediationSettings::applicationId},
    {"bannerAdUnitId", &MediationSettings::bannerAdUnitId},
    {"interOnModeSelection", &MediationSettings::interOnModeSelection},
    {"interOnSelectionAdUnitId", &MediationSettings::interOnSelectionAdUnitId},
    {"rewardedAdUnitId", &MediationSettings::rewardedAdUnitId},
    {"ExtraBigbannerLeftAdUnitId", &MediationSettings::ExtraBigbannerLeftAdUnitId},
    {"ExtraBigbannerRightAdUnitId", &MediationSettings::ExtraBigbannerRightAdUnitId},
};

// Holds empty strings until resetToInitial fills it, which is why adManagerIds checks for a first
// use before handing it out.
GameSettings::AdManagerIds& adManager() {
    static GameSettings::AdManagerIds ids;
    return ids;
}
// The struct's own defaults (no address, 5 seconds) are the built-in values, so this one is usable
// before any reset.
GameSettings::RemoteServer& remoteServerSetting() {
    static GameSettings::RemoteServer server;
    return server;
}
// Starts from the struct's defaults, 60 and 120 seconds, and so needs no first-use check either.
GameSettings::InterstitialCap& interstitialCapSetting() {
    static GameSettings::InterstitialCap cap;
    return cap;
}

// The ad manager's ids the file may set.
const std::pair<const char*, std::string GameSettings::AdManagerIds::*> kAdManagerIds[] = {
    {"AppID", &GameSettings::AdManagerIds::AppID},
    {"BannerID", &GameSettings::AdManagerIds::BannerID},
    {"BigBannerID", &GameSettings::AdManagerIds::BigBannerID},
    {"RewardedID", &GameSettings::AdManagerIds::RewardedID},
    {"BigBannerID2", &GameSettings::AdManagerIds::BigBannerID2},
    {"InterstitialID", &GameSettings::AdManagerIds::InterstitialID},
    {"InterstitialID2", &GameSettings::AdManagerIds::InterstitialID2},
};

// Placeholder pages on a reserved domain: a build without its settings file opens nothing real.
const std::pair<std::string_view, const char*> kBuiltinLinks[] = {
    {GameSettings::kLinkGamePlayOtherTitle1, "https://store.example.com/apps/other-title-1"},
    {GameSettings::kLinkGamePlayOtherTitle2, "https://store.example.com/apps/other-title-2"},
    {GameSettings::kLinkGamePlayOtherTitle3, "https://store.example.com/apps/other-title-3"},
    {GameSettings::kLinkMenuOtherTitle1, "https://store.example.com/apps/other-title-1"},
    {GameSettings::kLinkMenuOtherTitle2, "https://store.example.com/apps/other-title-2"},
    {GameSettings::kLinkMenuOtherTitle3, "https://store.example.com/apps/other-title-3"},
    {GameSettings::kLinkMenuOtherTitle4, "https://store.example.com/apps/other-title-4"},
    {GameSettings::kLinkOwnStorePage, "https://store.example.com/apps/triform"},
    {GameSettings::kLinkDeveloperPage, "https://store.example.com/developer/triform-studio"},
    {GameSettings::kLinkPrivacyPolicy, "https://www.example.com/triform/privacy"},
    {GameSettings::kLinkFacebookShare, "https://share.example.com/facebook?u=triform"},
    {GameSettings::kLinkTwitterShare, "https://share.example.com/twitter?text=triform"},
    {GameSettings::kLinkGPlusShare, "https://share.example.com/gplus?u=triform"},
};

// The transparent comparator std::less<> lets link() search with a string_view without building a
// string. Emptiness doubles as the "not yet reset" mark for the ad manager's ids too, so the
// built-in list must keep at least one row.
std::map<std::string, std::string, std::less<>>& links() {
    static std::map<std::string, std::string, std::less<>> table;
    return table;
}

// The empty text needs its own test, because a search for blanks finds nothing in it and would let
// it pass.
bool isId(const std::string& s) {
    return !s.empty() && s.find_first_of(" \t\r\n") == std::string::npos;
}

bool isAddress(const std::string& s) {
    return (s.starts_with("https://") || s.starts_with("http://")) &&
           s.find_first_of(" \t\r\n") == std::string::npos && s.find("://") + 3 < s.size();
}

// Reads one file's sections; every problem is reported and counted.
class Reader {
public:
    // The document, display name and journal are kept by reference and must outlive the reader;
    // only the folder is its own copy.
    Reader(const JsonWithLines& doc, const std::string& display, Journal& journal,
           std::filesystem::path folder)
        : doc_(doc), display_(display), journal_(journal), folder_(std::move(folder)) {}

    // Each section writes to its own part of the state, so their order does not matter, and a bad
    // section does not stop the others from being read.
    void run() {
        if (!doc_.root.is_object()) {
            // The empty JSON pointer stands for the whole document.
            problem("",
                    "expected {\"ads\": {...}, \"links\": {...}, \"adManager\": {...}, "
                    "\"remoteConfig\": {...}}, found " +
                        detail::describeJson(doc_.root) + "; using the built-in settings");
            return;
        }
        for (const auto& [key, value] : doc_.root.items()) {
            // Built up as a JSON pointer such as "/ads/bannerAdUnitId", which problem() turns into
            // a line number.
            const std::string at = "/" + key;
            if (key == "ads")
                readAds(value, at);
            else if (key == "links")
                readLinks(value, at);
            else if (key == "adManager")
                readAdManager(value, at);
            else if (key == "remoteConfig")
                readRemoteConfig(value, at);
            else if (key == "adNetwork")
                readAdNetwork(value, at);
            else
                problem(at, "unknown section \"" + key +
                                "\" (expected \"ads\", \"links\", \"adManager\", "
                                "\"remoteConfig\" or \"adNetwork\")");
        }
    }
    int problems() const { return problems_; }

private:
    // Entries are stored one by one, so a bad entry costs only itself and the good ones before and
    // after it still count.
    void readAds(const json& ads, const std::string& at) {
        if (!ads.is_object()) {
            problem(at, "\"ads\" must be an object of ad settings, found " +
                            detail::describeJson(ads) + "; keeping the built-in ad settings");
            return;
        }
        for (const auto& [key, value] : ads.items()) {
            const std::string where = at + "/" + key;
            const AdSetting* setting = nullptr;
            // The names in the table differ, so at most one row matches and the loop needs no
            // early exit.
            for (const AdSetting& s : kAdSettings)
                if (key == s.name) setting = &s;
            if (!setting) {
                problem(where, "unknown ad setting \"" + key + "\"");
                continue;
            }
            // The kind is tested first because get<std::string>() throws on a value that is not a
            // string, and that exception would leave the reader and skip the entries still to
            // come.
            if (!value.is_string() || !isId(value.get<std::string>())) {
                problem(where, "the ad setting \"" + key +
                                   "\" must be a non-empty text without spaces, found " +
                                   detail::describeJson(value) + "; keeping \"" + *setting->field +
                                   "\"");
                continue;
            }
            *setting->field = value.get<std::string>();
        }
    }

    // Unlike the ad settings, link names are not checked against a list: a built-in name gets a
    // new address, and a new name is added and can then be asked for through link().
    void readLinks(const json& table, const std::string& at) {
        if (!table.is_object()) {
            problem(at, "\"links\" must be an object of names and addresses, found " +
                            detail::describeJson(table) + "; keeping the built-in links");
            return;
        }
        for (const auto& [key, value] : table.items()) {
            const std::string where = at + "/" + key;
            if (!value.is_string() || !isAddress(value.get<std::string>())) {
                problem(where, "the link \"" + key +
                                   "\" must be an http or https address without spaces, found " +
                                   detail::describeJson(value) + "; keeping the built-in one");
                continue;
            }
            links()[key] = value.get<std::string>();
        }
    }

    void readAdManager(const json& ids, const std::string& at) {
        if (!ids.is_object()) {
            problem(at, "\"adManager\" must be an object of ids, found " +
                            detail::describeJson(ids) + "; keeping the built-in ids");
            return;
        }
        for (const auto& [key, value] : ids.items()) {
            const std::string where = at + "/" + key;
            // A pointer to member picks the string by name: "BannerID" selects ids.BannerID. Null
            // after the loop means that no row matched.
            std::string GameSettings::AdManagerIds::*field = nullptr;
            for (const auto& [name, member] : kAdManagerIds)
                if (key == name) field = member;
            if (!field) {
                problem(where, "unknown ad manager id \"" + key + "\"");
                continue;
            }
            // Bound before the value is checked, so that the message can show the id being kept.
            std::string& target = adManager().*field;
            if (!value.is_string() || !isId(value.get<std::string>())) {
                problem(where, "the ad manager id \"" + key +
                                   "\" must be a non-empty text without spaces, found " +
                                   detail::describeJson(value) + "; keeping \"" + target + "\"");
                continue;
            }
            target = value.get<std::string>();
        }
    }

    // Collects the section in a local server and stores it only at the end. A bad address or
    // caFile returns early and leaves the stored server untouched, so a half-valid server is not
    // used. A bad timeout or an unknown key drops only that entry: a good address with a timeout
    // of 60 is stored with 5 seconds.
    void readRemoteConfig(const json& section, const std::string& at) {
        if (!section.is_object()) {
            problem(at, "\"remoteConfig\" must be an object, found " +
                            detail::describeJson(section) + "; the embedded file serves");
            return;
        }
        GameSettings::RemoteServer server;
        for (const auto& [key, value] : section.items()) {
            const std::string where = at + "/" + key;
            if (key == "address") {
                // isAddress also accepts http, so https is demanded separately here. The order of
                // the tests keeps get<std::string>() away from values that are not strings.
                const bool ok = value.is_string() && isAddress(value.get<std::string>()) &&
                                value.get<std::string>().starts_with("https://");
                if (!ok) {
                    problem(where,
                            "the remote configuration address must be an https address "
                            "without spaces, found " +
                                detail::describeJson(value) + "; the embedded file serves");
                    return;
                }
                server.address = value.get<std::string>();
            } else if (key == "caFile") {
                if (!value.is_string() || value.get<std::string>().empty()) {
                    problem(where, "\"caFile\" must be a file name, found " +
                                       detail::describeJson(value) + "; the embedded file serves");
                    return;
                }
                // A relative name starts at the settings file's folder, while an absolute one
                // replaces the folder, as the path operator defines. Whether the file exists is
                // not checked here.
                server.caFile = folder_ / value.get<std::string>();
            } else if (key == "timeoutSeconds") {
                // Both limits are allowed: 0.5 and 30 pass, 0.4 does not. After a refusal the
                // local server still has its default of 5.
                if (!value.is_number() || value.get<double>() < 0.5 || value.get<double>() > 30) {
                    problem(where, "\"timeoutSeconds\" must be a number from 0.5 to 30, found " +
                                       detail::describeJson(value) + "; keeping 5");
                    continue;
                }
                server.timeoutSeconds = value.get<double>();
            } else {
                problem(where, "unknown remote configuration setting \"" + key + "\"");
            }
        }
        // Replaces the stored server as a whole, so a setting left out of the section returns to
        // its default instead of keeping a value from an earlier load.
        remoteServerSetting() = std::move(server);
    }

    // The interstitial frequency cap; a bad entry keeps its built-in value.
    void readAdNetwork(const json& section, const std::string& at) {
        if (!section.is_object()) {
            problem(at, "\"adNetwork\" must be an object, found " + detail::describeJson(section) +
                            "; keeping the built-in cap");
            return;
        }
        // Entries go straight into the stored cap, so one good value is kept even when the other
        // is refused.
        GameSettings::InterstitialCap& cap = interstitialCapSetting();
        for (const auto& [key, value] : section.items()) {
            const std::string where = at + "/" + key;
            // Null marks an unknown key; otherwise both settings share the one range check below,
            // in which 0 and kMaxCapSeconds themselves are allowed.
            double* field = key == "interstitialFirstSeconds"   ? &cap.firstSeconds
                            : key == "interstitialEverySeconds" ? &cap.everySeconds
                                                                : nullptr;
            if (!field) {
                problem(where, "unknown ad network setting \"" + key + "\"");
            } else if (!value.is_number() || value.get<double>() < 0 ||
                       value.get<double>() > GameSettings::kMaxCapSeconds) {
                // The cast to int makes the message say 3600 rather than 3600.000000.
                problem(where, "\"" + key + "\" must be a number of seconds from 0 to " +
                                   std::to_string(static_cast<int>(GameSettings::kMaxCapSeconds)) +
                                   ", found " + detail::describeJson(value) +
                                   "; keeping the built-in value");
            } else {
                *field = value.get<double>();
            }
        }
    }

    // The section readers report through here, because the count decides whether loadText returns
    // true.
    void problem(const std::string& pointer, const std::string& what) {
        ++problems_;
        journal_.logError(display_ + ":" + std::to_string(doc_.lineOf(pointer)) + ": " + what);
    }

    const JsonWithLines& doc_;
    const std::string& display_;
    Journal& journal_;
    std::filesystem::path folder_;
    int problems_ = 0;
};

}  // namespace

// The table must be cleared first: emplace does not overwrite an existing key, so addresses from a
// file would otherwise survive, as would names that only the file had.
void GameSettings::resetToInitial() {
    auto& table = links();
    table.clear();
    for (const auto& [name, address] : kBuiltinLinks) table.emplace(std::string(name), address);
    // The values are matched to the members by position, and all of them are strings, so
    // reordering AdManagerIds without this list would mix up the ids with no compile error.
    adManager() = AdManagerIds{"builtin-test-admob-app",           "builtin-test-admob-banner",
                               "builtin-test-admob-banner-square", "builtin-test-admob-rewarded",
                               "builtin-test-admob-banner-small",  "builtin-test-admob-inter-1",
                               "builtin-test-admob-inter-2"};
    remoteServerSetting() = RemoteServer{};
    interstitialCapSetting() = InterstitialCap{};
}

const GameSettings::AdManagerIds& GameSettings::adManagerIds() {
    if (links().empty()) resetToInitial();  // first use before any reset
    return adManager();
}

const GameSettings::RemoteServer& GameSettings::remoteServer() {
    return remoteServerSetting();
}

const GameSettings::InterstitialCap& GameSettings::interstitialCap() {
    return interstitialCapSetting();
}

// Returns a copy, so the caller's address stays valid after a later load or reset.
std::string GameSettings::link(std::string_view name) {
    auto& table = links();
    if (table.empty()) resetToInitial();  // first use before any reset
    const auto it = table.find(name);
    return it == table.end() ? std::string() : it->second;
}

bool GameSettings::load(const std::filesystem::path& file, Journal& journal) {
    // Keeps only the last folder and the name: "/opt/game/scenes/settings.json" is shown as
    // "scenes/settings.json", and a bare "settings.json" stays as it is.
    const std::string display =
        file.parent_path().filename().empty()
            ? file.filename().string()
            : file.parent_path().filename().string() + "/" + file.filename().string();
    std::string text, error;
    if (!TextFile::read(file, kMaxFileBytes, text, error)) {
        journal.logError(display + ": cannot read the settings file (" + error +
                         "); using the built-in settings");
        return false;
    }
    // The file's own folder is passed on so that a relative caFile is found beside the settings.
    return loadText(text, display, journal, file.parent_path());
}

bool GameSettings::loadText(std::string_view text, const std::string& displayName, Journal& journal,
                            const std::filesystem::path& folder) {
    // Resets only on first use. A second load therefore applies over the results of the first, and
    // a caller that wants a clean start must call resetToInitial before it.
    if (links().empty()) resetToInitial();
    // Exceptions from parsing or reading end here as a journal line and a false result, so bad
    // data does not throw into the caller.
    try {
        JsonWithLines doc;
        std::string error;
        if (!parseJsonWithLines(text, doc, error)) {
            journal.logError(displayName + ":" + error + "; using the built-in settings");
            return false;
        }
        Reader reader(doc, displayName, journal, folder);
        reader.run();
        // False does not mean that nothing was applied: the good entries of a file with problems
        // remain in force.
        return reader.problems() == 0;
    } catch (const std::exception& e) {
        journal.logError(displayName + ": " + e.what() + "; using the built-in settings");
        return false;
    }
}

}  // namespace triform
