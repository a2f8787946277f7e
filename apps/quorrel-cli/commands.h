#pragma once
// Sub-commands of quorrel-cli register themselves from their own files:
//   static const CliCommand check{"check-data", "check-data [DIR]  load every packaged sheet", RunCheckData};
#include <functional>
#include <string>
#include <vector>

namespace quorrel::cli {

using CommandFn = std::function<int(const std::vector<std::string>& args)>;

struct CliCommand {
    CliCommand(std::string name, std::string usage, CommandFn run);
};

struct RegisteredCommand {
    std::string Name;
    std::string Usage;
    CommandFn Run;
};

std::vector<RegisteredCommand>& Commands();

} // namespace quorrel::cli
