/*
 * Finds the sub-command named by the first argument and runs it with the rest. Commands are added
 * to a shared list by CliCommand constructors during static initialisation, so the list is filled
 * before main looks through it. A command's return value is the exit code, an exception it throws
 * becomes a message and 1, and a missing or unknown command gives the help text and 2.
 */
#include <algorithm>
#include <cstdio>
#include <exception>

#include "commands.h"

namespace quorrel::cli {

std::vector<RegisteredCommand>& Commands() {
    // Built on first use, because the registering objects live in other source files and the order
    // in which those are initialised is not fixed.
    static std::vector<RegisteredCommand> commands;
    return commands;
}

CliCommand::CliCommand(std::string name, std::string usage, CommandFn run) {
    Commands().push_back({std::move(name), std::move(usage), std::move(run)});
}

} // namespace quorrel::cli

// Asked-for help goes to standard output; help shown for a wrong call goes to standard error.
static void PrintUsage(std::FILE* out) {
    // A copy, so sorting for display leaves the registered order alone.
    auto commands = quorrel::cli::Commands();
    std::sort(commands.begin(), commands.end(), [](auto& a, auto& b) { return a.Name < b.Name; });
    std::fprintf(out, "usage: quorrel-cli COMMAND [ARGS...]\n\ncommands:\n");
    for (auto& c : commands)
        if (!c.Usage.empty()) // an empty usage: a command the tools run themselves
            std::fprintf(out, "  %s\n", c.Usage.c_str());
}

int main(int argc, char** argv) {
    if (argc < 2) {
        PrintUsage(stderr);
        return 2;
    }
    std::string name = argv[1];
    if (name == "-h" || name == "--help" || name == "help") {
        PrintUsage(stdout);
        return 0;
    }
    std::vector<std::string> args(argv + 2, argv + argc);
    for (auto& c : quorrel::cli::Commands()) {
        if (c.Name != name)
            continue;
        try {
            return c.Run(args);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "quorrel-cli %s: %s\n", name.c_str(), e.what());
            return 1;
        }
    }
    std::fprintf(stderr, "quorrel-cli: unknown command '%s'\n\n", name.c_str());
    PrintUsage(stderr);
    return 2;
}
