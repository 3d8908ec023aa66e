#pragma once
// The game's settings file, scenes/settings.json, read once at start. It holds the values the
// game ships with but that are not scene data: the ad network's application id, the ad unit
// ids of MediationSettings, and the addresses the link buttons open.
//
//   {
//     "ads": {"applicationId": "...", "bannerAdUnitId": "...", "interOnModeSelection": "...",
//             "interOnSelectionAdUnitId": "...", "rewardedAdUnitId": "...",
//             "ExtraBigbannerLeftAdUnitId": "...", "ExtraBigbannerRightAdUnitId": "..."},
//     "links": {"gamePlayOtherTitle1": "https://...", ...},
//     "adManager": {"AppID": "...", "BannerID": "...", "BigBannerID": "...", "RewardedID": "...",
//                   "BigBannerID2": "...", "InterstitialID": "...", "InterstitialID2": "..."},
//     "remoteConfig": {"address": "https://...", "caFile": "certs/ca.pem", "timeoutSeconds": 5},
//     "adNetwork": {"interstitialFirstSeconds": 60, "interstitialEverySeconds": 120}
//   }
//
// Every section is optional. "adManager" holds the application id and the six unit ids of the
// self-contained ad manager (AdmobManger), with the same rules as "ads". "remoteConfig" names
// the server of the remote configuration: an https address (no other scheme), an optional
// file of trusted certificates (relative to the settings file's folder; absent: the system's)
// and a timeout in seconds (0.5 to 30, default 5); without an address the embedded file
// backend serves. "adNetwork" is the ad network's frequency cap for interstitials, as a
// publisher sets it in the network's console: none in the first N seconds of a run, then at
// most one per M seconds (each 0 to 3600; built in: 60 and 120). "ads" takes exactly the names
// above (the MediationSettings fields that are settings); each value is a non-empty text without
// spaces (ids appear in journal lines). "links" maps a link name to an http or https address; the
// names the game uses are the kLink... constants below, and other names are kept for later use.
//
// The file is read only when it is a regular file of at most kMaxFileBytes (a named pipe or a
// device in its place is refused at once). Bad data never stops the game. A file that cannot
// be read or parsed leaves every built-in value in place; a bad entry (unknown ad name, wrong
// kind of value, bad address) keeps the built-in value of that entry only. Each problem is one
// "log-error" line naming the file and line: "scenes/settings.json:7: ...".

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/base/journal.h"

namespace triform {

class GameSettings {
public:
    /// The settings file's name inside the scenes folder.
    static constexpr const char* kFileName = "settings.json";
    /// A larger settings file is refused (the shipped one has a few kilobytes).
    static constexpr std::size_t kMaxFileBytes = 1u << 20;

    // Link names. GameManager's three store-link buttons (`rateus` is the first):
    static constexpr std::string_view kLinkGamePlayOtherTitle1 = "gamePlayOtherTitle1";
    static constexpr std::string_view kLinkGamePlayOtherTitle2 = "gamePlayOtherTitle2";
    static constexpr std::string_view kLinkGamePlayOtherTitle3 = "gamePlayOtherTitle3";
    // The main menu's four cross-promotion buttons:
    static constexpr std::string_view kLinkMenuOtherTitle1 = "menuOtherTitle1";
    static constexpr std::string_view kLinkMenuOtherTitle2 = "menuOtherTitle2";
    static constexpr std::string_view kLinkMenuOtherTitle3 = "menuOtherTitle3";
    static constexpr std::string_view kLinkMenuOtherTitle4 = "menuOtherTitle4";
    // The about panel and the rate dialogue:
    static constexpr std::string_view kLinkOwnStorePage = "ownStorePage";
    static constexpr std::string_view kLinkDeveloperPage = "developerPage";
    static constexpr std::string_view kLinkPrivacyPolicy = "privacyPolicy";
    static constexpr std::string_view kLinkFacebookShare = "facebookShare";
    static constexpr std::string_view kLinkTwitterShare = "twitterShare";
    static constexpr std::string_view kLinkGPlusShare = "gPlusShare";

    /// Reads `file` and applies it over the built-in values; messages name the file as
    /// "FOLDER/NAME" (e.g. "scenes/settings.json"). True when it was read without problems.
    static bool load(const std::filesystem::path& file, Journal& journal);
    /// The same from text already read; `displayName` is how messages name the file and
    /// `folder` is where its relative file names start.
    static bool loadText(std::string_view text, const std::string& displayName, Journal& journal,
                         const std::filesystem::path& folder = {});

    /// The address of a link name; "" for a name neither built in nor in the file.
    static std::string link(std::string_view name);

    /// The self-contained ad manager's ids (section "adManager").
    struct AdManagerIds {
        std::string AppID, BannerID, BigBannerID, RewardedID, BigBannerID2, InterstitialID,
            InterstitialID2;
    };
    /// The ids as read (built-in test ids until then); valid until the next load or reset.
    static const AdManagerIds& adManagerIds();

    /// Where the remote configuration comes from (section "remoteConfig").
    struct RemoteServer {
        std::string address;           ///< https address; empty: the embedded file backend
        std::filesystem::path caFile;  ///< trusted certificates; empty: the system's
        double timeoutSeconds = 5;
    };
    /// The server as read; valid until the next load or reset.
    static const RemoteServer& remoteServer();

    /// The ad network's interstitial frequency cap (section "adNetwork"), seconds.
    struct InterstitialCap {
        double firstSeconds = 60;   ///< none displayed in the first this many seconds of a run
        double everySeconds = 120;  ///< then at most one per this many seconds
    };
    /// The largest value either cap setting may take.
    static constexpr double kMaxCapSeconds = 3600;
    /// The cap as read; valid until the next load or reset.
    static const InterstitialCap& interstitialCap();

    /// Puts the links, the ad manager's ids, the remote server and the ad cap back to the built-in
    /// values (MediationSettings has its own reset).
    static void resetToInitial();
};

}  // namespace triform
