/*
 * Builds fault descriptions and hands them out to the service calls they match. A service asks
 * Take once per call and acts on the returned mode itself; nothing here delays or fails anything.
 */
#include "platform/services/service_fault.h"

namespace quorrel {

namespace {
ServiceFault Make(FaultMode mode, std::string call) {
    ServiceFault fault;
    fault.Mode = mode;
    fault.Call = std::move(call);
    return fault;
}
} // namespace

ServiceFault ServiceFault::Fail(int calls, std::string call) {
    ServiceFault fault = Make(FaultMode::FAIL, std::move(call));
    fault.Calls = calls;
    return fault;
}

ServiceFault ServiceFault::Stall(std::string call) {
    return Make(FaultMode::STALL, std::move(call));
}

ServiceFault ServiceFault::Late(AnswerDelay delay, std::string call) {
    ServiceFault fault = Make(FaultMode::LATE, std::move(call));
    fault.LateDelay = delay;
    return fault;
}

ServiceFault ServiceFault::OtherCustomData(nlohmann::json customData, std::string call) {
    ServiceFault fault = Make(FaultMode::OTHER_CUSTOM_DATA, std::move(call));
    fault.CustomData = std::move(customData);
    return fault;
}

ServiceFault ServiceFault::MakeGarbage(nlohmann::json garbage, std::string call) {
    ServiceFault fault = Make(FaultMode::GARBAGE, std::move(call));
    fault.Garbage = std::move(garbage);
    return fault;
}

void FaultInjector::Inject(ServiceFault fault) {
    // A fault with no calls left is dropped here, since Take would otherwise still apply it once.
    if (fault.Calls > 0)
        faults.push_back(std::move(fault));
}

void FaultInjector::Clear() {
    faults.clear();
}

// With Fail(2, "ReportScore") and then Stall() waiting, two ReportScore calls fail and the third
// stalls. An Authenticate call made first would skip the named fault and take the stall.
std::optional<ServiceFault> FaultInjector::Take(const std::string& call) {
    for (auto it = faults.begin(); it != faults.end(); ++it) {
        if (!it->Call.empty() && it->Call != call)
            continue;
        // Copied before the count drops, because erase destroys the stored fault.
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
    // Reached only for a value outside the enumerators.
    return "?";
}

} // namespace quorrel
