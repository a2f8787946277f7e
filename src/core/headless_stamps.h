#pragma once
// A headless run started at the device's now plays on a clock that runs far ahead of it. The records it saves
// last must not carry stamps from the device's future: the next ordinary start would take the player for one
// who moved the clock back and count a negative time away.
namespace quorrel {

// Every loaded record's "last played" stamp later than `deviceNowUtc` is set to it and those records are
// saved again; returns how many stamps moved.
int BringSaveStampsBack(double deviceNowUtc);

} // namespace quorrel
