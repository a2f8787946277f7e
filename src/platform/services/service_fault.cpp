/*
 * Builds the faults a local service can be told to show, queues them and hands them out call by
 * call. The factory functions fill in only what their mode needs, and ParseFaultRule uses them to
 * turn a command-line text into a rule. Injected faults wait in a queue until Take finds one that
 * fits the call's name and uses up one of its counts.
 */
#include "platform/services/service_fault.h"

#include <vector>

namespace quorrel {

namespace {
// Fields not set here or by the calling factory keep the defaults of ServiceFault, so a stall hits
// one call unless Calls is changed afterwards.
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

// A count of zero or less is dropped here, because Take hands a fault out before counting it down
// and would let it hit once.
void FaultInjector::Inject(ServiceFault fault) {
    if (fault.Calls > 0)
        faults.push_back(std::move(fault));
}

void FaultInjector::Clear() {
    faults.clear();
}

// Searches from the oldest fault, passing over those meant for other calls without using them up.
// With Fail(2, "GetUserData") waiting, two GetUserData calls each get it and the third gets
// nothing, while a GetTitleData call in between leaves the count at 2.
std::optional<ServiceFault> FaultInjector::Take(const std::string& call) {
    for (auto it = faults.begin(); it != faults.end(); ++it) {
        if (!it->Call.empty() && it->Call != call)
            continue;
        // Copied before the countdown, since erase destroys the queued fault.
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
    // Reached only by a value outside the enum.
    return "?";
}

std::string ParseFaultRule(const std::string& text, FaultRule& rule) {
    std::vector<std::string> parts;
    size_t start = 0;
    // Each colon ends a part and the rest is added after the loop, so
    // "backend:UpdateUserData:fail:3" gives four parts and a trailing colon gives an empty last
    // one.
    for (size_t colon; (colon = text.find(':', start)) != std::string::npos; start = colon + 1)
        parts.push_back(text.substr(start, colon - start));
    parts.push_back(text.substr(start));
    const std::string usage = "--fault needs SERVICE:CALL:KIND[:COUNT] (backend or social; a call name or *; "
                              "fail, stall, late or garbage), got '" +
                              text + "'";
    if (parts.size() < 3 || parts.size() > 4)
        return usage;
    FaultRule made;
    made.Service = parts[0];
    if (made.Service != "backend" && made.Service != "social")
        return usage;
    // An empty call name matches every call in Take, so * is turned into that. A field left empty
    // is refused, so "backend::stall" does not silently hit everything.
    const std::string call = parts[1] == "*" ? "" : parts[1];
    if (parts[1].empty())
        return usage;
    const std::string& kind = parts[2];
    if (kind == "fail")
        made.Fault = ServiceFault::Fail(1, call);
    else if (kind == "stall")
        made.Fault = ServiceFault::Stall(call);
    else if (kind == "late")
        made.Fault = ServiceFault::Late(AnswerDelay{600, 0}, call);
    else if (kind == "garbage")
        made.Fault = ServiceFault::MakeGarbage("<html>502 Bad Gateway</html>", call);
    else
        return usage;
    if (parts.size() == 4) {
        const std::string& count = parts[3];
        // The checks run in this order so that std::stoi sees only one to six digits and can
        // neither throw nor overflow; "0" and "000" then fail the lower bound.
        if (count.empty() || count.size() > 6 || count.find_first_not_of("0123456789") != std::string::npos ||
            std::stoi(count) < 1)
            return "--fault COUNT must be a whole number from 1 to 999999, got '" + count + "'";
        made.Fault.Calls = std::stoi(count);
    }
    // The caller's rule is written only once the whole text has passed; on an error it stays as it
    // was.
    rule = std::move(made);
    return "";
}

} // namespace quorrel
