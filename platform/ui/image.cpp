/*
 * Registers the picture's fields under text names, so that generic code can reach them by name.
 */
#include "platform/ui/image.h"

#include "platform/scene/registry.h"

namespace triform {

void Image::reflect(ClassBuilder<Image>& c) {
    c.field("sprite", &Image::sprite)
        .field("color", &Image::color)
        .field("rotation", &Image::rotation)
        .field("raycastTarget", &Image::raycastTarget);
}

}  // namespace triform
