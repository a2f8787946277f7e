#pragma once
// Runs one of the built programs as a person would from a shell, and keeps what it printed.
#include <sys/wait.h>

#include <cstdio>
#include <string>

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

} // namespace quorrel::testing
