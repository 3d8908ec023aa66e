/*
 * Keeps each accepted address in order and reports success without opening anything.
 */
#include "platform/services/recording_link_opener.h"

namespace triform {

bool RecordingLinkOpener::launch(const std::string& webAddress) {
    opened_.push_back(webAddress);
    return true;
}

}  // namespace triform
