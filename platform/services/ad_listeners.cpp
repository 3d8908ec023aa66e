/*
 * Walks one vector of entries that hooks may edit from inside the walk. remove() just empties an
 * entry's pointer while depth_ is above 0, and the erase waits until depth_ is back at 0.
 * Positions held by nested walks therefore stay valid.
 */
#include "platform/services/ad_listeners.h"

#include <algorithm>
#include <exception>
#include <string>

namespace triform {

AdListenerId AdListeners::add(AdKind kind, AdListener listener) {
    const AdListenerId id = nextId_++;
    entries_.push_back(Entry{id, kind, std::make_shared<const AdListener>(std::move(listener))});
    return id;
}

void AdListeners::remove(AdListenerId id) {
    for (Entry& e : entries_) {
        if (e.id == id && e.hooks) {
            e.hooks.reset();
            removed_ = true;
        }
    }
    if (depth_ == 0 && removed_) {
        std::erase_if(entries_, [](const Entry& e) { return !e.hooks; });
        removed_ = false;
    }
}

void AdListeners::forEach(AdKind kind, const std::function<void(const AdListener&)>& call) {
    ++depth_;
    // Entries appended by a hook lie beyond this count. Indexes are used because push_back may
    // move the storage.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (entries_[i].kind != kind || !entries_[i].hooks) continue;
        // Without this copy, a hook that removes itself would destroy the function it is running
        // in.
        const std::shared_ptr<const AdListener> hooks = entries_[i].hooks;
        try {
            call(*hooks);
        } catch (const std::exception& e) {
            journal_.logError(std::string("ad network: a listener failed: ") + e.what());
        } catch (...) {
            journal_.logError("ad network: a listener failed");
        }
    }
    if (--depth_ == 0 && removed_) {
        std::erase_if(entries_, [](const Entry& e) { return !e.hooks; });
        removed_ = false;
    }
}

std::size_t AdListeners::size() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.hooks; }));
}

}  // namespace triform
