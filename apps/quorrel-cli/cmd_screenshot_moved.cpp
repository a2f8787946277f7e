// The screenshot command belongs to the windowed game, so this tool needs no window library; an old call is told
// where it went instead of hearing "unknown command".
#include <cstdio>

#include "commands.h"

namespace {

int TellWhereScreenshotWent(const std::vector<std::string>&) {
    std::fprintf(stderr, "quorrel-cli: pictures are taken by the windowed game now: quorrel screenshot --frames N "
                         "--out FILE.png ... (quorrel --help lists its options)\n");
    return 2;
}

// An empty usage keeps it out of the help list.
const quorrel::cli::CliCommand screenshotMoved{"screenshot", "", TellWhereScreenshotWent};

} // namespace
