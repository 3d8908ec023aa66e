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

    Event() = default;
    /// A copy has no handlers: they belong to their owners (a copied component subscribes its
    /// own when it is enabled).
    Event(const Event&) {}
    Event& operator=(const Event&) = delete;
    Event(Event&&) noexcept = default;
    Event& operator=(Event&&) noexcept = default;
    ~Event() = default;

    /// Adds a member-function handler; (owner, method) identifies it for remove().
    template <class T, class M>
    requires std::is_member_function_pointer_v<M>
    void add(T* owner, M method) { push(Entry{owner, keyOf(method), &callMember<T, M>}); }
    /// Removes the last added copy of (owner, method); nothing when there is none.
    template <class T, class M>
    requires std::is_member_function_pointer_v<M>
    void remove(T* owner, M method) { removeKey(owner, keyOf(method), false); }

    /// The same with the method fixed at compile time, `add<&Foo::onThing>(this)`: a raise then
    /// makes one indirect call per handler instead of two. remove() of either form removes it.
    template <auto Method, class T>
    requires std::is_member_function_pointer_v<decltype(Method)>
    void add(T* owner) { push(Entry{owner, keyOf(Method), &callFixed<T, Method>}); }
    /// Removes the last added copy of (owner, Method).
    template <auto Method, class T>
    requires std::is_member_function_pointer_v<decltype(Method)>
    void remove(T* owner) { removeKey(owner, keyOf(Method), false); }

    /// Adds a free handler identified by `tag` (any address the caller owns, e.g. `this`).
    void add(const void* tag, Handler fn) {
        handlers_.push_back(std::make_unique<Handler>(std::move(fn)));
        push(Entry{tag, keyOf(handlers_.back().get()), &callFree});
    }
    /// Removes the last added free handler with this tag.
    void remove(const void* tag) { removeKey(tag, {}, true); }

    /// Calls the handlers; returns the last one's result (R{} with none).
    R raise(Args... args) {
        const std::uint32_t serial = ++serial_;
        const std::size_t count = entries_.size();
        ++depth_;
        struct Guard {
            Event* e;
            ~Guard() {
                if (--e->depth_ > 0) return;
                if (e->hasRemoved_) e->compact();
                e->serial_ = 0;  // no entry is marked any more: serials start again
            }
        } guard{this};
        // A thunk reads what it needs from its entry before it calls the handler: entries_ may
        // grow (and move) while the handler runs. Removal marks are looked at only once there
        // are any.
        if constexpr (std::is_void_v<R>) {
            for (std::size_t i = 0; i < count; ++i) {
                if (hasRemoved_ && serial > removedAt_[i]) continue;
                const Entry& e = entries_[i];
                e.thunk(e, args...);
            }
        } else {
            R result{};
            for (std::size_t i = 0; i < count; ++i) {
                if (hasRemoved_ && serial > removedAt_[i]) continue;
                const Entry& e = entries_[i];
                result = e.thunk(e, args...);
            }
            return result;
        }
    }

    /// Handlers subscribed now (removed ones excluded).
    std::size_t count() const {
        std::size_t n = 0;
        for (const std::uint32_t r : removedAt_) n += r == kLive ? 1 : 0;
        return n;
    }
    bool empty() const { return count() == 0; }
    /// Drops every handler (shared-state reset between tests).
    void clear() {
        if (depth_ > 0) {
            for (std::uint32_t& r : removedAt_)
                if (r == kLive) r = serial_;
            hasRemoved_ = true;
        } else {
            entries_.clear();
            removedAt_.clear();
            handlers_.clear();
        }
    }

private:
    using Key = std::array<unsigned char, 16>;
    // Serials count the raises begun since the event was last idle, so 32 bits are plenty.
    static constexpr std::uint32_t kLive = ~std::uint32_t{0};

    struct Entry;
    using Thunk = R (*)(const Entry&, Args...);

    // 32 bytes, like a std::function: the whole list of a busy event should stay in the cache.
    struct Entry {
        const void* owner;
        Key key;  // the member pointer; for a free handler, the address of its Handler
        Thunk thunk;
    };

    void push(const Entry& e) {
        entries_.push_back(e);
        removedAt_.push_back(kLive);
    }

    template <class T, class M>
    static R callMember(const Entry& e, Args... a) {
        M method;
        std::memcpy(&method, e.key.data(), sizeof(M));
        T* owner = static_cast<T*>(const_cast<void*>(e.owner));
        return (owner->*method)(std::forward<Args>(a)...);
    }
    template <class T, auto Method>
    static R callFixed(const Entry& e, Args... a) {
        return (static_cast<T*>(const_cast<void*>(e.owner))->*Method)(std::forward<Args>(a)...);
    }
    static R callFree(const Entry& e, Args... a) {
        return (*handlerOf(e))(std::forward<Args>(a)...);
    }
    static Handler* handlerOf(const Entry& e) {
        Handler* h;
        std::memcpy(&h, e.key.data(), sizeof h);
        return h;
    }

    template <class M>
    static Key keyOf(M value) {
        static_assert(sizeof(M) <= sizeof(Key), "member pointer too large for an event key");
        Key k{};
        std::memcpy(k.data(), &value, sizeof(M));
        return k;
    }

    void removeKey(const void* owner, const Key& key, bool free) {
        for (std::size_t i = entries_.size(); i-- > 0;) {
            const Entry& e = entries_[i];
            if (removedAt_[i] != kLive || e.owner != owner || (e.thunk == &callFree) != free)
                continue;
            if (!free && e.key != key) continue;
            if (depth_ == 0) {
                drop(e);
                entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
                removedAt_.erase(removedAt_.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                removedAt_[i] = serial_;
                hasRemoved_ = true;
            }
            return;
        }
    }

    // Frees the handler a free entry owns (only while no raise runs).
    void drop(const Entry& e) {
        if (e.thunk != &callFree) return;
        const Handler* h = handlerOf(e);
        std::erase_if(handlers_, [h](const std::unique_ptr<Handler>& p) { return p.get() == h; });
    }

    void compact() {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            if (removedAt_[i] != kLive) {
                drop(entries_[i]);
                continue;
            }
            entries_[kept++] = entries_[i];
        }
        entries_.resize(kept);
        removedAt_.assign(kept, kLive);
        hasRemoved_ = false;
    }

    std::vector<Entry> entries_;
    std::vector<std::uint32_t> removedAt_;  // by entry: kLive, or the last raise serial that
                                            // may still call it
    std::vector<std::unique_ptr<Handler>> handlers_;  // the free handlers; entries point at them
    std::uint32_t serial_ = 0;
    int depth_ = 0;
    bool hasRemoved_ = false;
};

}  // namespace triform
