// log-collector: receives the game's remote log records on a local port and writes each as one JSON line, so a
// developer can watch a running game's warnings and errors live.
#include <cstdio>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "cli_args.h"
#include "commands.h"
#include "config/game_settings.h"
#include "platform/datagram_socket.h"

namespace quorrel::cli {

namespace {

// Loopback address, so only programs on this machine can send records here.
constexpr const char* CollectorHost = "127.0.0.1";

int RunLogCollector(const std::vector<std::string>& arguments) {
    Args args(arguments);
    // The fallback port comes from a default-constructed GameSettings, so this function loads no
    // settings sheet to find it.
    const int64_t port = args.Integer("--port", GameSettings{}.LogCollectorPort);
    const std::string outFile = args.Value("--out");
    const int64_t count = args.Integer("--count", 0);
    if (!args.Rest().empty())
        throw std::invalid_argument("log-collector takes no positional arguments");
    // Checked while still 64 bits wide: 70000 is refused here, where a later narrowing to a port
    // would change it.
    if (port < 0 || port > 65535)
        throw std::invalid_argument("--port needs a port from 0 to 65535, got " + std::to_string(port));
    if (count < 0)
        throw std::invalid_argument("--count needs 0 (no end) or more, got " + std::to_string(count));

    UdpListener listener;
    std::string error;
    if (!listener.Bind(CollectorHost, int(port), error)) {
        std::fprintf(stderr, "quorrel-cli log-collector: %s\n", error.c_str());
        return 1;
    }
    std::FILE* out = stdout;
    if (!outFile.empty()) {
        out = std::fopen(outFile.c_str(), "a");
        if (!out) {
            std::fprintf(stderr, "quorrel-cli log-collector: cannot append to %s\n", outFile.c_str());
            return 1;
        }
    }
    // Notices go to standard error so that standard output carries only JSON lines. The listener's
    // own port is printed because with --port 0 the asked-for number says nothing.
    std::fprintf(stderr, "Listening for log records on %s:%d\n", CollectorHost, listener.Port());
    std::fflush(stderr);

    std::string datagram;
    // Only a written record moves the count on: with --count 2, a good, a bad and a good datagram
    // end the loop after the third. With 0 the loop runs until the process is ended.
    for (int64_t written = 0; count == 0 || written < count;) {
        if (!listener.Receive(datagram))
            continue;
        // Written again from the parsed record, so one datagram is always exactly one line.
        nlohmann::ordered_json record = nlohmann::ordered_json::parse(datagram, nullptr, false);
        // Parsing runs without exceptions, so malformed text gives a discarded value. Valid JSON
        // that is not an object, such as 42 or [1], is skipped as well.
        if (record.is_discarded() || !record.is_object()) {
            std::fprintf(stderr, "Skipped a datagram of %zu bytes that is not a JSON record\n", datagram.size());
            continue;
        }
        // Indent -1 puts the object on one line, and line breaks inside strings stay escaped. The
        // replace handler substitutes invalid UTF-8 where the default one would throw and end the
        // collector.
        std::string line = record.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
        std::fwrite(line.data(), 1, line.size(), out);
        // Flushed per record, so a reader following the output sees it at once and ending the
        // process by a signal leaves no record in the buffer.
        std::fflush(out);
        ++written;
    }
    if (out != stdout)
        std::fclose(out);
    return 0;
}

const CliCommand logCollectorCommand{
    "log-collector",
    "log-collector [--port P] [--out FILE] [--count N]\n"
    "                          listen on 127.0.0.1:P (default: the game's collector port, 5050; 0 picks a free\n"
    "                          one) and print each remote log record of a running game as one JSON line, or\n"
    "                          append it to FILE; ends after N records (default: never)",
    RunLogCollector};

} // namespace

} // namespace quorrel::cli
