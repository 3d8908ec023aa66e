#pragma once
// Calling a widget's bindings (button clicks, slider changes, link clicks) the one way.

#include <string_view>
#include <vector>

#include "platform/scene/binding.h"

namespace triform {

/// Calls `bindings` in order, each with `passed` unless it has its own argument. Works on a
/// copy, so a call that edits the list (or hides the widget) does not disturb the walk. A
/// binding that cannot be called (target gone, argument does not fit) is logged as an error
/// naming the widget's object, `what` ("click", ...) and the method, and the walk goes on.
void callBindings(const std::vector<Binding>& bindings, const Component& widget,
                  std::string_view what, const Value& passed = {});

}  // namespace triform
