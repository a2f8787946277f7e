#pragma once
// Faults a test can make a local service show: failures, stalls, late or mismatched answers and garbage.
#include <deque>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/services/answer_queue.h"

namespace quorrel {

enum class FaultMode {
    FAIL,              // answer with an error (sign-in: success false)
    STALL,             // never answer
    LATE,              // answer after LateDelay, typically longer than the caller's time-out
    OTHER_CUSTOM_DATA, // answer with CustomData in place of the request's custom data
    GARBAGE,           // answer with content that is not what the caller expects
};

struct ServiceFault {
    FaultMode Mode = FaultMode::FAIL;
    int Calls = 1;      // how many of the next matching calls it hits
    std::string Call;   // call name, for example "LoginWithGoogleAccount"; empty: any call
    int HttpCode = 503; // FAIL: the error handed back
    std::string Error = "ServiceUnavailable";
    std::string ErrorMessage = "Injected failure";
    AnswerDelay LateDelay{600, 0};
    nlohmann::json CustomData = "stale-attempt";
    nlohmann::json Garbage = "<html>502 Bad Gateway</html>";

    static ServiceFault Fail(int calls = 1, std::string call = "");
    static ServiceFault Stall(std::string call = "");
    static ServiceFault Late(AnswerDelay delay, std::string call = "");
    static ServiceFault OtherCustomData(nlohmann::json customData, std::string call = "");
    static ServiceFault MakeGarbage(nlohmann::json garbage, std::string call = "");
};

// Faults wait in the order injected; each call takes the first one that matches it.
class FaultInjector {
public:
    void Inject(ServiceFault fault);
    void Clear();
    // The fault this call suffers, if any; counts the call against it.
    std::optional<ServiceFault> Take(const std::string& call);
    size_t Waiting() const { return faults.size(); }

private:
    std::deque<ServiceFault> faults;
};

const char* FaultModeName(FaultMode mode);

// A fault given from outside (the command line): "SERVICE:CALL:KIND[:COUNT]", for example
// "backend:UpdateUserData:fail:3" or "backend:*:stall". SERVICE is backend or social; CALL a call name or * for
// every call; KIND fail, stall, late or garbage; COUNT how many calls it hits (1 when left out).
struct FaultRule {
    std::string Service;
    ServiceFault Fault;
};

// Empty when `text` is a fault as above (filling `rule`); else what is wrong with it.
std::string ParseFaultRule(const std::string& text, FaultRule& rule);

} // namespace quorrel
