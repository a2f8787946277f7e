#pragma once
// The player leaves a running game for some seconds of the injectable clock and comes back, as the app going
// to the background and returning; what the return paid is told as JSON.
#include <nlohmann/json.hpp>

namespace quorrel {

class GameHost;

// The host must run on its simulated clock. The welcome-back window, when it opens, is closed with its
// "No Thanks" button, which deals the earnings.
nlohmann::json LeaveAndComeBack(GameHost& host, double seconds);

} // namespace quorrel
