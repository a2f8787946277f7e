/*
 * Counts, per call name, how often a call was reached, lacked its supplier or was skipped as not
 * built, and keeps the order of first runs plus a bounded sequence of calls. Calls made with
 * literals try a slot table, then a map keyed by address, and only then the lookup by text in
 * Touch. Everything lives in one static state, and the cached sites point into its records.
 */
#include "outlets/call_trace.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <unordered_map>

#include "foundation/vx.h"

namespace quorrel {

namespace {

// A call site seen before: its literals and its record (records never move once made).
struct Site {
    const char* Call = nullptr;
    const char* Supplier = nullptr;
    CallTrace::Record* Record = nullptr;
};

// The sites by the address of their call literal, one per slot: a frame's few dozen calls mostly find theirs
// with one compare; a site whose slot another holds is found in `sites`.
using RecentSites = std::array<Site, 256>;

// The low three address bits are dropped before the modulo, so literals 2048 bytes apart share a
// slot and displace each other there.
Site& SlotOf(RecentSites& recent, const char* call) {
    return recent[(reinterpret_cast<uintptr_t>(call) >> 3) % recent.size()];
}

struct TraceState {
    std::map<std::string, CallTrace::Record> records;
    std::unordered_map<const char*, Site> sites;
    RecentSites recent{};
    std::vector<std::string> firstRuns;
    std::vector<std::string> sequence;
    size_t sequenceLimit = 0;
};

TraceState& State() {
    static TraceState state;
    return state;
}

// Finds or creates the record and notes the call in the order lists; raising the right counter is
// left to the caller.
CallTrace::Record& Touch(const std::string& call) {
    TraceState& state = State();
    auto [it, added] = state.records.try_emplace(call);
    if (added)
        state.firstRuns.push_back(call);
    if (state.sequence.size() < state.sequenceLimit)
        state.sequence.push_back(call);
    return it->second;
}

// Both levels must go together: a surviving entry would keep matching its old supplier and count
// without writing that supplier back to the record.
void ForgetSites() {
    TraceState& state = State();
    state.sites.clear();
    state.recent.fill(Site{});
}

} // namespace

void CallTrace::Reached(const std::string& call, const std::string& supplier) {
    Record& record = Touch(call);
    record.Supplier = supplier;
    ++record.Reached;
    // The supplier may have changed under a call site's feet: the sites learn again.
    ForgetSites();
}

void CallTrace::Reached(const char* call, const char* supplier) {
    TraceState& state = State();
    Site& slot = SlotOf(state.recent, call);
    // Pointers are compared, not text, so both strings must stay alive and unchanged, as literals
    // do. Equal text at another address still ends in the same record through Touch.
    if (slot.Call == call && slot.Supplier == supplier) {
        ++slot.Record->Reached;
        // Touch is bypassed here, so the sequence has to be extended by hand.
        if (state.sequence.size() < state.sequenceLimit)
            state.sequence.push_back(call);
        return;
    }
    if (auto site = state.sites.find(call); site != state.sites.end() && site->second.Supplier == supplier) {
        ++site->second.Record->Reached;
        if (state.sequence.size() < state.sequenceLimit)
            state.sequence.push_back(call);
        slot = site->second;
        return;
    }
    Record& record = Touch(call);
    record.Supplier = supplier;
    ++record.Reached;
    state.sites[call] = Site{call, supplier, &record};
    slot = state.sites[call];
}

void CallTrace::Missing(const std::string& call, const std::string& supplier) {
    Record& record = Touch(call);
    record.Supplier = supplier;
    ForgetSites();
    if (record.Missing++ == 0)
        Vx::LogError("% has no supplier in this world: % is missing", call, supplier);
}

void CallTrace::NotBuilt(const std::string& call) {
    Record& record = Touch(call);
    // The count rises before the list is consulted, so listed calls are counted too, and the list
    // is searched only on the first skip.
    if (record.NotBuilt++ == 0 && !IsNotBuiltYet(call))
        Vx::LogError("% is skipped but is not on the not-built-yet list", call);
}

const std::map<std::string, CallTrace::Record>& CallTrace::Records() {
    return State().records;
}

const std::vector<std::string>& CallTrace::FirstRuns() {
    return State().firstRuns;
}

// The limit starts at 0, so no sequence is kept until this is called. With a limit of 3, a fourth
// call is still counted but not listed.
void CallTrace::StartSequence(size_t limit) {
    State().sequence.clear();
    State().sequenceLimit = limit;
}

const std::vector<std::string>& CallTrace::Sequence() {
    return State().sequence;
}

void CallTrace::Reset() {
    // Records and the sites pointing at them are replaced together, and the sequence limit returns
    // to 0.
    State() = TraceState{};
}

bool IsNotBuiltYet(const std::string& call) {
    const std::vector<std::string>& list = NotBuiltYet();
    return std::find(list.begin(), list.end(), call) != list.end();
}

} // namespace quorrel
