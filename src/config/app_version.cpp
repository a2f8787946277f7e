/*
 * Returns the version text set at compile time through QUORREL_VERSION.
 */
#include "config/app_version.h"

namespace quorrel {

const char* AppVersion() {
    return QUORREL_VERSION;
}

} // namespace quorrel
