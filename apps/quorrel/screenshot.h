#pragma once
// The windowed game's screenshot command: `quorrel screenshot --frames N --out FILE.png ...`.
#include <string>
#include <vector>

namespace quorrel {

const char* ScreenshotUsage();
// The arguments after "screenshot"; 0 once the picture is written, 2 for a wrong call, 1 when it failed.
int RunScreenshot(const std::vector<std::string>& args);

} // namespace quorrel
