#pragma once
// Datagram (UDP) sockets of the operating system: a sender that ships one payload per datagram to a fixed
// address, and a listener bound to a local address that takes them in. Remote logging sends through the first;
// the log collector and the tests listen with the second.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace quorrel {

class DatagramSender {
public:
    virtual ~DatagramSender() = default;
    // One datagram with `payload`; false, with the reason in `error`, when the system refused it.
    virtual bool Send(std::string_view payload, std::string& error) = 0;
};

// A sender to `host` (a name or a numeric address) and `port`; nullptr, with the reason in `error`, when the
// address does not resolve or no socket could be made. The socket stays unconnected, so a collector that is
// not running costs nothing: the system's "port unreachable" answers never come back as send errors.
std::shared_ptr<DatagramSender> OpenUdpSender(const std::string& host, int port, std::string& error);

class UdpListener {
public:
    UdpListener() = default;
    ~UdpListener();
    UdpListener(const UdpListener&) = delete;
    UdpListener& operator=(const UdpListener&) = delete;

    // Binds to the numeric IPv4 address `host` and `port` (0: a free port the system picks); false, with the
    // reason in `error`, when it cannot.
    bool Bind(const std::string& host, int port, std::string& error);
    // The bound port; 0 before Bind.
    int Port() const { return port; }
    // Waits for the next datagram, at most `waitMilliseconds` (negative: without end); false when none came.
    bool Receive(std::string& payload, int waitMilliseconds = -1);

    // The largest payload one IPv4 datagram can carry.
    static constexpr size_t MaxPayload = 65507;

private:
    int socketFd = -1;
    int port = 0;
};

} // namespace quorrel
