/*
 * Runs a widget's bindings one after another and turns each refused call into an error in the
 * world's log. The reason is worked out only after the refusal, by repeating the checks on target,
 * method and argument.
 */
#include "platform/ui/binding_calls.h"

#include <string>

#include "platform/scene/world.h"

namespace triform {

namespace {
/// Why `b` could not be called with `passed` (Binding::invoke only says that it could not).
std::string whyNotCalled(const Binding& b, const Value& passed) {
    const Component* target = b.target.get();
    if (!target) return "its target is gone";
    const ClassInfo* cls = target->classInfo();
    const MethodInfo* m = cls ? cls->method(b.method) : nullptr;
    if (!m) return "the target has no method " + b.method;
    // The binding's own argument wins; the passed value stands in only when the binding has none
    // and the method takes one.
    const Value& arg = std::holds_alternative<std::monostate>(b.arg) && m->arg ? passed : b.arg;
    std::string error;
    // If the argument is accepted after all, no more exact reason is left to give.
    return m->accepts(arg, error) ? "the call failed" : error;
}
}  // namespace

void callBindings(const std::vector<Binding>& bindings, const Component& widget,
                  std::string_view what, const Value& passed) {
    const std::vector<Binding> calls = bindings;
    for (const Binding& b : calls) {
        if (b.invoke(passed)) continue;
        widget.world().logError(std::string(widget.className()) + " on " + widget.object().path() +
                                ": the " + std::string(what) + " binding to " + b.method +
                                " was not called: " + whyNotCalled(b, passed));
    }
}

}  // namespace triform
