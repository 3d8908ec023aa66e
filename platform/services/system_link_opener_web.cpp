// Links from the page: LinkOpener has already refused all but http(s) addresses; each opens
// in a new tab with "noopener", so the opened page cannot reach back into the game's.

#include <emscripten/emscripten.h>

#include "platform/services/system_link_opener.h"

namespace triform {

namespace {

// clang-format off
EM_JS(int, triform_open_tab, (const char* address), {
    const url = UTF8ToString(address);
    const lower = url.toLowerCase();
    if (!lower.startsWith("http://") && !lower.startsWith("https://")) return 0;
    window.open(url, "_blank", "noopener,noreferrer");
    return 1;
});
// clang-format on

class BrowserLinkOpener final : public LinkOpener {
public:
    using LinkOpener::LinkOpener;

protected:
    bool launch(const std::string& webAddress) override {
        if (triform_open_tab(webAddress.c_str()) != 0) return true;
        journal().logError("link: the page refused to open " + webAddress);
        return false;
    }
};

}  // namespace

std::unique_ptr<LinkOpener> makeSystemLinkOpener(Journal& journal) {
    return std::make_unique<BrowserLinkOpener>(journal);
}

}  // namespace triform
