/*
 * Registers a version command that prints the QUORREL_VERSION string, ignores its arguments and
 * returns 0.
 */
#include <cstdio>

#include "commands.h"

namespace {
const quorrel::cli::CliCommand versionCommand{"version", "version                 print the game's version",
                                              [](const std::vector<std::string>&) {
                                                  std::printf("%s\n", QUORREL_VERSION);
                                                  return 0;
                                              }};
}
