#pragma once
// The opener that hands links to the system the game runs on: the desktop's opener
// (DesktopLinkOpener, xdg-open; system_link_opener_desktop.cpp), or in the browser a new tab
// with no way back to the game's page (system_link_opener_web.cpp).

#include <memory>

#include "platform/services/link_opener.h"

namespace triform {

/// A new system opener; `journal` must outlive it.
std::unique_ptr<LinkOpener> makeSystemLinkOpener(Journal& journal);

}  // namespace triform
