#pragma once
// The game's two diagnostics around the log: remote logging, started afresh at every world start with what the
// running game knows about itself, and the start-up watchdog.
namespace quorrel {

class VxLogging;

// Starts `logging` for this world: the collector of the game settings, the player, the build and the device.
void InitializeRemoteLogging(VxLogging& logging);

} // namespace quorrel
