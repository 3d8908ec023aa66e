// The scene loader on any bytes: the input is the scene file, and (after each "--8<--" line)
// the prefabs it may include as "prefabs/p.json", "prefabs/q.json" and "prefabs/r.json". A
// load either builds the scene or leaves the world as it was; it never crashes, hangs or
// takes the memory.

#include <cstdint>
#include <cstdlib>

#include "platform/scene/registry.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/world.h"
#include "tests/fuzz/fuzz_files.h"

namespace triform {
namespace {

// A component with a field of every kind a scene file can set.
struct FuzzProbe : Component {
    int count = 0;
    float speed = 1;
    bool flag = false;
    std::string label;
    Vec3 offset;
    ObjectRef other;
    std::vector<ObjectRef> list;
    std::vector<float> weights;
    Ref<FuzzProbe> peer;

    static void reflect(ClassBuilder<FuzzProbe>& c) {
        c.field("count", &FuzzProbe::count)
            .field("speed", &FuzzProbe::speed)
            .range(0, 100)
            .field("flag", &FuzzProbe::flag)
            .field("label", &FuzzProbe::label)
            .field("offset", &FuzzProbe::offset)
            .range(-10, 10)
            .field("other", &FuzzProbe::other)
            .field("list", &FuzzProbe::list)
            .field("weights", &FuzzProbe::weights)
            .field("peer", &FuzzProbe::peer);
    }
};

}  // namespace
}  // namespace triform

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace triform;
    static const bool registered = [] {
        Registry::global().add<FuzzProbe>("Probe");
        std::filesystem::create_directories(fuzz::scratch() / "prefabs");
        return true;
    }();
    (void)registered;
    const std::vector<std::string_view> parts = fuzz::parts(data, size);
    const char* const names[] = {"scene.json", "prefabs/p.json", "prefabs/q.json",
                                 "prefabs/r.json"};
    for (std::size_t i = 0; i < 4; ++i)
        fuzz::writeFile(fuzz::scratch() / names[i], i < parts.size() ? parts[i] : "");
    World world;
    world.createObject("Existing");
    const bool loaded = loadSceneFile(world, fuzz::scratch() / "scene.json", "scenes/scene.json");
    if (!loaded && world.roots().size() != 1) std::abort();  // a failed load left objects
    world.runFrame(1.0 / 60);
    return 0;
}
