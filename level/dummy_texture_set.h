#pragma once
// DummyTextureSet: dresses a dummy robot model in the player's stored skin. Each time its
// object is enabled it waits one frame, then sets the main texture of dummyMat to
// robotTextures["Selected_Robot" (default 0)].
//
// Decisions of ours:
// - A stored skin outside the texture array (a damaged preference) leaves the material as it
//   is, as the level manager does.

#include <memory>
#include <vector>

#include "platform/scene/assets.h"
#include "platform/scene/component.h"

namespace triform {

template <class T>
class ClassBuilder;

class DummyTextureSet : public Component {
public:
    std::shared_ptr<Material> dummyMat;
    /// Skin textures by skin index 0 to 4.
    std::vector<std::shared_ptr<const Texture>> robotTextures;

    void onEnable() override;

    static void reflect(ClassBuilder<DummyTextureSet>& c);

private:
    Routine dressNextFrame();
};

}  // namespace triform
