// Installs every capability of the product in order (capabilities.cpp). Called once by New.
#pragma once

namespace app {

struct Services;

void installCapabilities(Services& s);

}  // namespace app
