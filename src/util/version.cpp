/*
 * Returns the version text that the build defines as CORVO_VERSION.
 */
#include "util/version.h"

namespace util {

const char* productVersion() { return CORVO_VERSION; }

}  // namespace util
