// The desktop's light or dark preference, for the "system" theme. Asks helper programs with short
// time limits (under two seconds in the worst case), so call it from a worker or a timer that can
// afford that; any thread. Every failure means dark.
#pragma once

namespace platform {

bool systemPrefersLight();

}  // namespace platform
