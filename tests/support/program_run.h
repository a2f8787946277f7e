#pragma once
// Runs one of the built programs as a person would from a shell, and keeps what it printed.
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

namespace quorrel::testing {

struct ProgramRun {
    int ExitCode = -1;
    std::string Output; // standard output, with standard error too when asked
};

inline ProgramRun RunProgram(const std::string& program, const std::string& arguments, bool withErrors = true) {
    ProgramRun run;
    const std::string command = program + " " + arguments + (withErrors ? " 2>&1" : " 2>/dev/null");
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        run.Output.append(buffer, n);
    const int status = pclose(pipe);
    run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

#ifdef QUORREL_CLI_PATH
// The command-line tool with these arguments.
inline ProgramRun RunCli(const std::string& arguments, bool withErrors = true) {
    return RunProgram(QUORREL_CLI_PATH, arguments, withErrors);
}
#endif

// The last line of what a program printed, read as JSON; null when it is not JSON.
inline nlohmann::json LastJsonLine(std::string output) {
    while (!output.empty() && output.back() == '\n')
        output.pop_back();
    const size_t start = output.rfind('\n');
    return nlohmann::json::parse(start == std::string::npos ? output : output.substr(start + 1), nullptr, false);
}

} // namespace quorrel::testing
