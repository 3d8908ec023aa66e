#pragma once
// The headless link opener used by tests and scenarios: checks and journals like every opener
// ("url ADDRESS"), then only remembers the web address it would have opened.

#include <string>
#include <vector>

#include "platform/services/link_opener.h"

namespace triform {

class RecordingLinkOpener final : public LinkOpener {
public:
    /// `journal` must outlive the opener.
    explicit RecordingLinkOpener(Journal& journal) : LinkOpener(journal) {}

    /// The web addresses handed on so far, oldest first (store addresses already mapped).
    const std::vector<std::string>& opened() const { return opened_; }

protected:
    bool launch(const std::string& webAddress) override;

private:
    std::vector<std::string> opened_;
};

}  // namespace triform
