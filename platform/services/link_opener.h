#pragma once
// Links: the game opens store pages, share pages and the like. Only web addresses open:
// http:// and https:// as given; store addresses as their web pages
//   market://details?id=X   -> https://play.google.com/store/apps/details?id=X  (also dev?)
//   market://search?q=X     -> https://play.google.com/store/search?q=X
//   itms-apps://HOST/PATH   -> https://HOST/PATH  (itms:// likewise)
// Anything else (javascript:, file:, no host, control characters) is refused with a
// logError and opens nothing. An accepted address writes "url ADDRESS" to the journal, with the
// address as the game passed it, and is handed on as one piece (never through a shell).

#include <optional>
#include <string>
#include <string_view>

#include "platform/base/journal.h"

namespace triform {

class LinkOpener {
public:
    /// `journal` must outlive the opener.
    explicit LinkOpener(Journal& journal) : journal_(journal) {}
    virtual ~LinkOpener() = default;
    LinkOpener(const LinkOpener&) = delete;
    LinkOpener& operator=(const LinkOpener&) = delete;

    /// Opens the address (see above); false when it was refused or could not be handed on.
    bool open(std::string_view address);

    /// The web address that `address` opens as, or nothing when it is refused.
    static std::optional<std::string> webAddress(std::string_view address);

protected:
    /// Hands an accepted web address on; false (after its own logError) when that failed.
    virtual bool launch(const std::string& webAddress) = 0;
    Journal& journal() { return journal_; }

private:
    Journal& journal_;
};

}  // namespace triform
