/*
 * Raises the assertion for Singleton::Instance() when its lookup finds no object.
 */
#include "platform/singleton.h"

#include "foundation/vx.h"

namespace quorrel {

void ReportMissingSingleton(const std::string& className) {
    Vx::Assert(false, "Couldn't find singleton " + className);
}

} // namespace quorrel
