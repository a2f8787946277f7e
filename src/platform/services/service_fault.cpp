#include "platform/services/service_fault.h"

namespace quorrel {

void FaultInjector::Inject(ServiceFault fault) {
    if (fault.Calls > 0)
        faults.push_back(std::move(fault));
}

void FaultInjector::Clear() {
    faults.clear();
}

std::optional<ServiceFault> FaultInjector::Take(const std::string& call) {
    for (auto it = faults.begin(); it != faults.end(); ++it) {
        if (!it->Call.empty() && it->Call != call)
            continue;
        ServiceFault taken = *it;
        if (--it->Calls <= 0)
            faults.erase(it);
        return taken;
    }
    return std::nullopt;
}

const char* FaultModeName(FaultMode mode) {
    switch (mode) {
    case FaultMode::FAIL:
        return "FAIL";
    case FaultMode::STALL:
        return "STALL";
    case FaultMode::LATE:
        return "LATE";
    case FaultMode::OTHER_CUSTOM_DATA:
        return "OTHER_CUSTOM_DATA";
    case FaultMode::GARBAGE:
        return "GARBAGE";
    }
    return "?";
}

} // namespace quorrel
