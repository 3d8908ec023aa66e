// The model reader on any bytes: a damaged or hostile file is refused with a message, and what
// it accepts holds triangles that every node can be asked for.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/assets/model_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace triform;
    ModelFile model;
    std::string error;
    if (!model.read(data, size, error)) {
        if (error.empty()) __builtin_trap();  // a refusal always says why
        return 0;
    }
    std::vector<ModelVertex> out;
    model.triangles(-1, out);
    for (std::size_t i = 0; i < model.nodes().size(); ++i) {
        out.clear();
        model.triangles(static_cast<int>(i), out);
    }
    return 0;
}
