#pragma once
// A state-machine animator, headless: its enabled flag (the component's) says whether it runs,
// and it holds boolean parameters by name. The scene declares the parameters with their
// starting values; setBool on a name it did not declare adds that name.
//
// A copy (World::instantiate) starts again from the declared values.
// Queries are non-const because the class registry binds only non-const methods.

#include <string>
#include <utility>
#include <vector>

#include "platform/animation/animator_parameter.h"
#include "platform/scene/component.h"

namespace triform {

class Animator : public Component {
public:
    Animator() = default;
    Animator(const Animator& other);

    /// The parameters as declared in the scene, with their values at load.
    std::vector<AnimatorParameter> parameters;

    /// The parameter's current value; false for a name never declared nor set.
    bool getBool(const std::string& name);
    /// Sets a parameter, adding it when undeclared.
    void setBool(const std::string& name, bool value);
    /// setBool(name, true) / setBool(name, false): what bindings and scenarios call, as the
    /// registry binds methods of one argument at most.
    void setTrue(const std::string& name) { setBool(name, true); }
    void setFalse(const std::string& name) { setBool(name, false); }
    /// The parameter is declared or was set.
    bool hasParameter(const std::string& name);

    static void reflect(ClassBuilder<Animator>& c);

private:
    std::vector<std::pair<std::string, bool>> values_;  // set at run time, by name
};

}  // namespace triform
