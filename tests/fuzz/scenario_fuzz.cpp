// The scenario parser on any bytes: it splits the text into lines and words or says which line
// is wrong; it never crashes.

#include <cstdint>
#include <string>

#include "app/scenario/script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace triform;
    Script script;
    std::string error;
    if (script.parse(std::string(reinterpret_cast<const char*>(data), size), error)) {
        (void)script.expectedFailures();
        (void)script.hasExpectation();
    }
    return 0;
}
