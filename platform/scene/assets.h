#pragma once
// Assets a scene file declares and components share: textures, materials, audio clips and
// animation clips. Components hold them by shared pointer; the scene that declared them keeps
// them alive too. Assets are state only; a rendering or audio host reads them.

#include <memory>
#include <string>
#include <vector>

#include "platform/base/math.h"

namespace triform {

struct Asset {
    virtual ~Asset() = default;
    std::string name;
};

/// An image by name (and the file a host would load).
struct Texture : Asset {
    std::string file;
    /// A flat colour the host draws when the file is absent (RGB, 0 to 1).
    Vec3 color{1, 1, 1};
};

/// A material: its main texture can be swapped at run time (skins).
struct Material : Asset {
    std::shared_ptr<const Texture> mainTexture;
    Vec3 color{1, 1, 1};
};

/// A sound by name; `length` in seconds.
struct AudioClip : Asset {
    std::string file;
    float length = 1.0f;
};

/// A time-driven animation: each track moves one descendant (by path below the animated
/// object, "" for the object itself) through keyframes of local position and rotation.
struct AnimationClip : Asset {
    struct Key {
        float time = 0;  // seconds from the clip's start
        Vec3 position;
        Vec3 euler;  // degrees
    };
    struct Track {
        std::string path;
        std::vector<Key> keys;  // sorted by time
    };
    float length = 1.0f;  // seconds
    std::vector<Track> tracks;
};

}  // namespace triform
