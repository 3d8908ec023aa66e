/*
 * Keeps boolean parameters in two layers: values set at run time live in their own list and are
 * searched before the declared ones, which the setters leave untouched. A name found in neither
 * layer reads as false.
 */
#include "platform/animation/animator.h"

namespace triform {

Animator::Animator(const Animator& other) : Component(other), parameters(other.parameters) {}

bool Animator::getBool(const std::string& name) {
    for (const auto& [n, v] : values_)
        if (n == name) return v;
    for (const auto& p : parameters)
        if (p.name == name) return p.value;
    return false;
}

void Animator::setBool(const std::string& name, bool value) {
    for (auto& [n, v] : values_)
        if (n == name) {
            v = value;
            return;
        }
    // Reached only when the name has no entry yet, so the list holds each name once.
    values_.emplace_back(name, value);
}

bool Animator::hasParameter(const std::string& name) {
    for (const auto& [n, v] : values_)
        if (n == name) return true;
    for (const auto& p : parameters)
        if (p.name == name) return true;
    return false;
}

void Animator::reflect(ClassBuilder<Animator>& c) {
    c.field("parameters", &Animator::parameters)
        .method("getBool", &Animator::getBool)
        .method("setTrue", &Animator::setTrue)
        .method("setFalse", &Animator::setFalse)
        .method("hasParameter", &Animator::hasParameter);
}

}  // namespace triform
