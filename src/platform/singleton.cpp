#include "platform/singleton.h"

#include <stdexcept>

namespace quorrel {

void ReportMissingSingleton(const std::string& className) {
    throw std::runtime_error("Assertion failure: Couldn't find singleton " + className);
}

} // namespace quorrel
