#pragma once
// Scene files: one JSON file per scene, and a build order file that lists them.
//
// build.json:  {"scenes": [{"name": "Consent", "file": "consent.json"}, ...]}
// A scene file:
//   {"scene": "GamePlay",
//    "assets": [{"kind": "texture", "name": "robot_0", "file": "robot_0.png"}, ...],
//    "objects": [OBJECT, ...]}
//   OBJECT = {"name": "Car", "tag": "Player", "active": true, "persistent": false,
//             "position": [x, y, z], "rotation": [x, y, z] (local Euler degrees),
//             "scale": [x, y, z],
//             "components": [{"type": "AudioSource", "enabled": true, "clip": "gp", ...}],
//             "children": [OBJECT, ...]}
//   An object may be {"include": "prefabs/car.json", ...}: it is read from that file (whose
//   top level is one OBJECT) and the keys given beside "include" (name, tag, active, position,
//   rotation, scale) replace the included ones. A reference written in an included file may
//   start with "./" ("./Gun/Muzzle") or be "." (the top object itself): it is taken from that
//   file's top object, so a prefab included many times points at its own parts in each copy.
// Component entries hold their field values beside "type" and "enabled", by the names the
// class declares. References go by path from the scene root ("/Levels/Level1"); a component
// reference names the object that carries the component. Assets are referred to by name.
//
// Limits, so that no file can take the memory or the stack: a file of at most
// kMaxSceneFileBytes (and only a regular file), lists and objects nested at most kMaxJsonDepth
// deep, includes nested kMaxIncludeDepth deep and kMaxIncludes in one scene, children nested
// kMaxChildDepth deep, kMaxObjects objects in one scene. A file name in build.json or an include
// stays inside the scenes folder (no root, no ".."). Keys other than "scene", "assets" and
// "objects" at the top of a scene file are errors, as unknown keys of an object are.
//
// A bad file is rejected whole, with a message naming the file, line, object and field and
// saying what is wrong; the world is left as it was. Loading never throws.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/world.h"

namespace triform {

/// Largest scene, prefab or build-order file that is read at all.
inline constexpr std::size_t kMaxSceneFileBytes = 8 * 1024 * 1024;
/// How deep includes may nest (a prefab including a prefab ...).
inline constexpr int kMaxIncludeDepth = 8;
/// Include entries followed while building one scene, over all its files.
inline constexpr int kMaxIncludes = 2000;
/// How deep children may nest below a root object.
inline constexpr int kMaxChildDepth = 64;
/// Objects one scene may make.
inline constexpr int kMaxObjects = 50000;

/// Builds the scene in `file` into `world`; `displayName` is how messages name the file.
/// On success calls `beforeWake` (the old scene's unload) and wakes the new objects.
/// On failure logs one "log-error" line per problem (at most a few) and returns false.
bool loadSceneFile(World& world, const std::filesystem::path& file, const std::string& displayName,
                   const std::function<void()>& beforeWake = {});

/// Scenes from a folder holding build.json and the scene files.
class FileSceneSource : public SceneSource {
public:
    /// Reads `folder`/build.json; problems are logged to `journal` and leave no scenes.
    FileSceneSource(std::filesystem::path folder, Journal& journal);

    int sceneCount() const override { return static_cast<int>(scenes_.size()); }
    std::string nameAt(int index) const override;
    int indexOf(std::string_view name) const override;
    bool build(World& world, int index, const std::function<void()>& unloadOld) override;

private:
    struct Entry {
        std::string name;
        std::string file;
    };
    std::filesystem::path folder_;
    std::vector<Entry> scenes_;
};

}  // namespace triform
