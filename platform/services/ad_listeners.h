#pragma once
// The listener list behind an ad network: hooks added per ad kind, called in the order added.
// Edits while a call is walking the list are safe: a listener removed during a call is not
// called again (by that call or later ones); one added during a call is first called by the
// next one. Removed entries are compacted when the outermost call returns. A hook that
// throws is reported as an error line and the walk goes on: game code never sees the throw.

#include <functional>
#include <memory>
#include <vector>

#include "platform/base/journal.h"
#include "platform/services/ad_network.h"

namespace triform {

class AdListeners {
public:
    /// `journal` receives the report of a throwing hook; it must outlive the list.
    explicit AdListeners(Journal& journal) : journal_(journal) {}

    /// Adds hooks for events of `kind`; the returned id is never 0 and never reused.
    AdListenerId add(AdKind kind, AdListener listener);
    /// Removes the hooks with this id; unknown id: nothing.
    void remove(AdListenerId id);
    /// Calls `call` with the hooks of every live listener of `kind`, in the order added.
    void forEach(AdKind kind, const std::function<void(const AdListener&)>& call);
    /// Number of live listeners of all kinds.
    std::size_t size() const;

private:
    struct Entry {
        AdListenerId id = 0;
        AdKind kind = AdKind::Banner;
        // Shared so that a call in progress keeps its hooks alive while the list grows.
        std::shared_ptr<const AdListener> hooks;
    };
    Journal& journal_;
    std::vector<Entry> entries_;
    AdListenerId nextId_ = 1;
    int depth_ = 0;
    bool removed_ = false;
};

}  // namespace triform
