/*
 * Sends and receives single UDP datagrams through the system's socket calls. OpenUdpSender
 * resolves the address once and hands it, with a fresh socket, to a UdpSender that uses it for
 * every Send. On the other side, UdpListener must be bound before Receive can return anything, and
 * it owns its socket until it is destroyed or bound again.
 */
#include "platform/datagram_socket.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace quorrel {

namespace {

// Owns the descriptor and closes it on destruction. Copying is disabled because two copies would
// close the same descriptor, which the system may have given to something else by then.
class UdpSender final : public DatagramSender {
public:
    UdpSender(int fd, sockaddr_storage address, socklen_t length) : fd(fd), address(address), length(length) {}
    ~UdpSender() override { ::close(fd); }
    UdpSender(const UdpSender&) = delete;
    UdpSender& operator=(const UdpSender&) = delete;

    bool Send(std::string_view payload, std::string& error) override {
        ssize_t sent = ::sendto(fd, payload.data(), payload.size(), MSG_NOSIGNAL,
                                reinterpret_cast<const sockaddr*>(&address), length);
        if (sent == ssize_t(payload.size()))
            return true;
        // errno has a meaning only when sendto returned a negative value; a short count sets no
        // error, so it gets its own text.
        error = sent < 0 ? std::strerror(errno) : "only part of the datagram was sent";
        return false;
    }

private:
    int fd;
    sockaddr_storage address;
    socklen_t length;
};

} // namespace

std::shared_ptr<DatagramSender> OpenUdpSender(const std::string& host, int port, std::string& error) {
    if (host.empty() || port <= 0 || port > 65535) {
        error = "no collector address (host '" + host + "', port " + std::to_string(port) + ")";
        return nullptr;
    }
    addrinfo hints{};
    // Either IPv4 or IPv6 results are accepted, which is why the address is kept in a
    // sockaddr_storage, large enough for both.
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (int code = ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found); code != 0) {
        error = "cannot resolve " + host + ": " + ::gai_strerror(code);
        return nullptr;
    }
    std::shared_ptr<DatagramSender> sender;
    // Takes the first resolved address for which a socket can be made. Nothing is sent here, so
    // success does not show that anyone listens there.
    for (addrinfo* a = found; a && !sender; a = a->ai_next) {
        int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) {
            error = std::strerror(errno);
            continue;
        }
        sockaddr_storage address{};
        std::memcpy(&address, a->ai_addr, a->ai_addrlen);
        sender = std::make_shared<UdpSender>(fd, address, a->ai_addrlen);
    }
    ::freeaddrinfo(found);
    return sender;
}

UdpListener::~UdpListener() {
    if (socketFd >= 0)
        ::close(socketFd);
}

bool UdpListener::Bind(const std::string& host, int wanted, std::string& error) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(wanted));
    if (wanted < 0 || wanted > 65535 || ::inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1) {
        error = "cannot listen on " + host + ":" + std::to_string(wanted) + ": not a numeric IPv4 address and port";
        return false;
    }
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    // Large enough that a burst of records waits in the system while the reader writes lines.
    int buffer = 1 << 20;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        error = "cannot listen on " + host + ":" + std::to_string(wanted) + ": " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    // The former socket is given up only once the new one is bound, so a failed Bind leaves the
    // listener working as before. It also means that the old port is still taken during the call.
    if (socketFd >= 0)
        ::close(socketFd);
    socketFd = fd;
    // Read back from the system because a wanted port of 0 is replaced by the one it picked.
    port = ntohs(address.sin_port);
    return true;
}

bool UdpListener::Receive(std::string& payload, int waitMilliseconds) {
    // An unbound listener returns at once, even when asked to wait without end.
    if (socketFd < 0)
        return false;
    pollfd ready{socketFd, POLLIN, 0};
    int polled;
    do
        polled = ::poll(&ready, 1, waitMilliseconds);
    while (polled < 0 && errno == EINTR);
    if (polled <= 0)
        return false;
    std::vector<char> buffer(MaxPayload + 1);
    ssize_t got = ::recv(socketFd, buffer.data(), buffer.size(), 0);
    if (got < 0)
        return false;
    // An empty datagram is a valid one: got is 0, the payload becomes empty and the result is
    // still true.
    payload.assign(buffer.data(), size_t(got));
    return true;
}

} // namespace quorrel
