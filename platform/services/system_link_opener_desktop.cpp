/*
 * Makes the system link opener a DesktopLinkOpener, seen by callers only as LinkOpener.
 */
#include "platform/services/desktop_link_opener.h"
#include "platform/services/system_link_opener.h"

namespace triform {

std::unique_ptr<LinkOpener> makeSystemLinkOpener(Journal& journal) {
    return std::make_unique<DesktopLinkOpener>(journal);
}

}  // namespace triform
