#pragma once

namespace quorrel {

// The app's version string, as shown on the loading overlay and compared with the change log.
const char* AppVersion();

} // namespace quorrel
