#pragma once
// A picture on the screen. Headless: state only; the host draws the sprite tinted by `color`
// inside the object's RectTransform (a flat colour when there is no sprite).

#include <memory>

#include "platform/base/math.h"
#include "platform/scene/assets.h"
#include "platform/scene/component.h"

namespace triform {

template <class T>
class ClassBuilder;

class Image : public Component {
public:
    /// The picture; shared with the scene that declared it. Empty: a flat rectangle.
    std::shared_ptr<const Texture> sprite;
    /// Tint, RGB 0 to 1.
    Vec3 color = Vec3::one();
    /// Degrees anticlockwise about the rectangle's centre that the sprite is turned by.
    float rotation = 0.0f;
    /// Whether a pointer on the image stops there. Off for what only informs (a notice over
    /// the level grid): presses go through to the controls under it.
    bool raycastTarget = true;

    static void reflect(ClassBuilder<Image>& c);
};

}  // namespace triform
