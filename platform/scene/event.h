#pragma once
// Process-wide events: multicast lists of handlers with a fixed signature.
//
// Rules:
// - raise() calls every handler in the order added, on a snapshot taken at the raise: a
//   handler added during a raise is not called by it; a handler removed during a raise is
//   still called by every raise that had already begun (its own included), and by none after.
// - An event with a result returns the last called handler's result; with no handler, R{}.
// - Adding a handler twice calls it twice; remove() removes the last added copy.
// - Components add their handlers when enabled and remove them when disabled, so no handler
//   of an unloaded scene stays subscribed.
// Edits during a raise never invalidate it: removal during a raise only marks the entry, and
// entries are compacted when the outermost raise returns. Raising allocates nothing.

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace triform {

template <class Signature>
class Event;

template <class R, class... Args>
class Event<R(Args...)> {
public:
    using Handler = std::function<R(Args...)>;

    /// Adds a member-function handler; (owner, method) identifies it for remove().
    template <class T, class M>
    requires std::is_member_function_pointer_v<M>
    void add(T* owner, M method) {
        Entry e{owner, keyOf(method), &callMember<T, M>, nullptr, kLive};
        entries_.push_back(std::move(e));
    }
    /// Removes the last added copy of (owner, method); nothing when there is none.
    template <class T, class M>
    requires std::is_member_function_pointer_v<M>
    void remove(T* owner, M method) { removeKey(owner, keyOf(method)); }

    /// Adds a free handler identified by `tag` (any address the caller owns, e.g. `this`).
    void add(const void* tag, Handler fn) {
        entries_.push_back(
            Entry{tag, {}, &callFree, std::make_shared<Handler>(std::move(fn)), kLive});
    }
    /// Removes the last added free handler with this tag.
    void remove(const void* tag) { removeKey(tag, {}); }

    /// Calls the handlers; returns the last one's result (R{} with none).
    R raise(Args... args) {
        const std::uint64_t serial = ++serial_;
        const std::size_t count = entries_.size();
        ++depth_;
        struct Guard {
            Event* e;
            ~Guard() {
                if (--e->depth_ == 0 && e->hasRemoved_) e->compact();
            }
        } guard{this};
        // Each call works on a copy of the entry's plain parts: entries_ may grow while it runs.
        if constexpr (std::is_void_v<R>) {
            for (std::size_t i = 0; i < count; ++i) {
                if (!callable(i, serial)) continue;
                const Entry& e = entries_[i];
                const Call c{e.owner, e.key, e.fn.get()};
                e.thunk(c, args...);
            }
        } else {
            R result{};
            for (std::size_t i = 0; i < count; ++i) {
                if (!callable(i, serial)) continue;
                const Entry& e = entries_[i];
                const Call c{e.owner, e.key, e.fn.get()};
                result = e.thunk(c, args...);
            }
            return result;
        }
    }

    /// Handlers subscribed now (removed ones excluded).
    std::size_t count() const {
        std::size_t n = 0;
        for (const Entry& e : entries_) n += e.removedAt == kLive ? 1 : 0;
        return n;
    }
    bool empty() const { return count() == 0; }
    /// Drops every handler (shared-state reset between tests).
    void clear() {
        if (depth_ > 0) {
            for (Entry& e : entries_)
                if (e.removedAt == kLive) e.removedAt = serial_;
            hasRemoved_ = true;
        } else {
            entries_.clear();
        }
    }

private:
    using Key = std::array<unsigned char, 16>;
    static constexpr std::uint64_t kLive = ~std::uint64_t{0};

    struct Call {
        const void* owner;
        Key key;
        Handler* fn;
    };
    using Thunk = R (*)(const Call&, Args...);

    struct Entry {
        const void* owner;
        Key key;
        Thunk thunk;
        std::shared_ptr<Handler> fn;  // free handlers only; shared so the address stays put
        std::uint64_t removedAt;      // kLive, or the last raise serial that may still call it
    };

    template <class T, class M>
    static R callMember(const Call& c, Args... a) {
        M method;
        std::memcpy(&method, c.key.data(), sizeof(M));
        return (static_cast<T*>(const_cast<void*>(c.owner))->*method)(std::forward<Args>(a)...);
    }
    static R callFree(const Call& c, Args... a) { return (*c.fn)(std::forward<Args>(a)...); }

    template <class M>
    static Key keyOf(M method) {
        static_assert(sizeof(M) <= sizeof(Key), "member pointer too large for an event key");
        Key k{};
        std::memcpy(k.data(), &method, sizeof(M));
        return k;
    }

    bool callable(std::size_t i, std::uint64_t serial) const {
        const std::uint64_t r = entries_[i].removedAt;
        return r == kLive || serial <= r;
    }

    void removeKey(const void* owner, const Key& key) {
        for (std::size_t i = entries_.size(); i-- > 0;) {
            Entry& e = entries_[i];
            if (e.removedAt != kLive || e.owner != owner || e.key != key) continue;
            if (depth_ == 0) {
                entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                e.removedAt = serial_;
                hasRemoved_ = true;
            }
            return;
        }
    }

    void compact() {
        std::erase_if(entries_, [](const Entry& e) { return e.removedAt != kLive; });
        hasRemoved_ = false;
    }

    std::vector<Entry> entries_;
    std::uint64_t serial_ = 0;
    int depth_ = 0;
    bool hasRemoved_ = false;
};

}  // namespace triform
