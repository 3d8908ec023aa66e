#pragma once
// A text label. Headless: state only; the host lays it out inside the object's RectTransform.

#include <string>
#include <utility>

#include "platform/base/math.h"
#include "platform/scene/registry.h"

namespace triform {

/// Where the text sits in its rectangle; written in a scene by these names.
enum class TextAlignment {
    upperLeft,
    upperCenter,
    upperRight,
    middleLeft,
    middleCenter,
    middleRight,
    lowerLeft,
    lowerCenter,
    lowerRight
};

template <>
struct EnumNames<TextAlignment> {
    static constexpr std::pair<const char*, TextAlignment> values[] = {
        {"upper-left", TextAlignment::upperLeft},
        {"upper-center", TextAlignment::upperCenter},
        {"upper-right", TextAlignment::upperRight},
        {"middle-left", TextAlignment::middleLeft},
        {"middle-center", TextAlignment::middleCenter},
        {"middle-right", TextAlignment::middleRight},
        {"lower-left", TextAlignment::lowerLeft},
        {"lower-center", TextAlignment::lowerCenter},
        {"lower-right", TextAlignment::lowerRight}};
};

class Text : public Component {
public:
    /// What the label shows.
    std::string text;
    /// Height of a line in reference pixels (see RectTransform).
    int fontSize = 14;
    /// RGB, 0 to 1.
    Vec3 color = Vec3::one();
    TextAlignment alignment = TextAlignment::upperLeft;

    static void reflect(ClassBuilder<Text>& c) { reflectFields(c); }

protected:
    /// Declares the label's fields on a class that is a Text (RichText shares them).
    template <class T>
    static void reflectFields(ClassBuilder<T>& c) {
        c.field("text", &Text::text)
            .field("fontSize", &Text::fontSize)
            .field("color", &Text::color)
            .field("alignment", &Text::alignment);
    }
};

}  // namespace triform
