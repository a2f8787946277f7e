#pragma once
// Every backend call answers within a bound: a call without an answer after `seconds` on the clock gets a
// "RequestTimeout" error from Pump, and its answer, should it still come, is dropped. Whatever waits on a
// backend answer (saves, reads, scripts, statistics, logins) so never waits for ever on a stalled peer.
#include <memory>

#include "platform/services/answer_queue.h"
#include "platform/services/backend.h"

namespace quorrel {

std::shared_ptr<IBackend> BoundInTime(std::shared_ptr<IBackend> inner, double seconds, ServiceClock clock);
// The backend a bound one wraps (for tests that reach the embedded backend itself); any other as it is.
IBackend& WithoutBound(IBackend& backend);

} // namespace quorrel
