#pragma once
// A target as a scenario writes it: which scene object (or component, or field) a command
// is about. Parsing only; TargetResolver finds it in the world.
//
//   CLASS              the object carrying the one live instance of CLASS
//   CLASS[I]           the object carrying live instance I (from 0, in scene order)
//   CLASS@/A/B         the object /A/B, for its instance of CLASS
//   X.FIELD            the object (or component) in that field of instance X (any form above);
//                      for a static field no instance is needed
//   X.FIELD[I]         entry I of an array field
//   tag:TAG            the one object with that tag that is active in the hierarchy
//   /A/B/C             an object by its path of names from a scene root
//   ...#I              child I (from 0) of any of the above; repeatable (#0#2)
//
// In CLASS@/path.FIELD the field starts at the first '.' after the path's last '/', so an
// object named with a dot cannot be picked with '@'; name it by its path instead.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace triform {

struct Target {
    enum class Base : unsigned char { Path, Tag, Class };
    /// How a CLASS form picks its instance.
    enum class Pick : unsigned char { Live, Index, OnObject };

    std::string text;  ///< as written
    Base base = Base::Path;
    std::string path;       ///< Path: "/A/B"
    std::string tag;        ///< Tag
    std::string className;  ///< Class
    Pick pick = Pick::Live;
    std::size_t index = 0;  ///< Pick::Index
    std::string onPath;     ///< Pick::OnObject: the object's path
    std::string member;     ///< Class: the field (or method, event) after the '.'; may be empty
    bool hasMemberIndex = false;
    std::size_t memberIndex = 0;
    std::vector<std::size_t> children;  ///< the #I steps, in order

    /// Reads a target. False with `error` saying what is wrong and which forms exist.
    static bool parse(std::string_view text, Target& out, std::string& error);
    /// Reads CLASS.NAME (CLASS in any of its forms), as `call`, `tap` and `raise` name a
    /// method or event: no [I] after NAME, no #I.
    static bool parseMember(std::string_view text, Target& out, std::string& error);

    /// The instance part as written ("GamePlayManager", "Button[2]", "Probe@/A"), for messages.
    std::string instanceText() const;
};

}  // namespace triform
