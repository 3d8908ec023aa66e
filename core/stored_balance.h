#pragma once
// Adding to a balance the preference store keeps ("XP"). Stored values are 32-bit signed
// integers; a sum past either end stops there instead of wrapping round, so a balance that has
// reached the top stays the largest there is and a reward never turns it negative.

#include <cstdint>
#include <limits>
#include <string_view>

#include "platform/prefs/preference_store.h"

namespace triform {

/// `balance` + `amount`, held to the range of a 32-bit signed integer.
inline std::int32_t saturatingAdd(std::int32_t balance, std::int32_t amount) {
    const std::int64_t sum = std::int64_t{balance} + amount;
    if (sum > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (sum < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(sum);
}

/// Adds `amount` to the balance stored under `key` (read with `defaultValue`), saturating;
/// stores the result and returns it.
inline std::int32_t addToStoredBalance(PreferenceStore& prefs, std::string_view key,
                                       std::int32_t defaultValue, std::int32_t amount) {
    const std::int32_t balance = saturatingAdd(prefs.getInt(key, defaultValue), amount);
    prefs.setInt(key, balance);
    return balance;
}

}  // namespace triform
