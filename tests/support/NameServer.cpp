// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/NameServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

namespace {

// Answers DNS questions over UDP from a thread that polls one socket, and can put a resolv.conf in
// place that sends the resolver there. Both entry points first check the process's uid map, since
// they touch port 53 and /etc/resolv.conf. The thread finds the end of the question's name, reads
// the type behind it, picks the next scripted address for an A question and builds the reply out
// of the query's own bytes. The stop flag and the question counter are atomics, as they are shared
// with the test's thread.
constexpr uint16_t TypeA = 1;

// The end of the question's name, or 0 for a question it cannot read.
size_t NameEnd(const std::string& query) {
    // The DNS header takes 12 bytes. Each label is a length byte and its text, so for example.com
    // the walk goes 12, 20, 24 and stops at the zero byte.
    size_t at = 12;
    while (at < query.size() && query[at] != 0)
        at += 1 + static_cast<unsigned char>(query[at]);
    // The zero byte, type and class need 5 bytes. In the example 24 + 5 = 29 must fit, and the
    // result is 25, where the type starts. A cut-off name runs past the end and gives 0.
    return at + 5 <= query.size() ? at + 1 : 0;
}

// The answer to one question: the question again, and an A record for address
// when the question asks for one (nothing for AAAA and the rest).
std::string Answer(const std::string& query, size_t nameEnd, const std::string* address) {
    // Keeps the query's id, by which the resolver matches the reply, and drops whatever follows
    // the question, such as an EDNS record.
    std::string reply = query.substr(0, nameEnd + 4);
    reply[2] = static_cast<char>(0x81); // a response, recursion desired
    reply[3] = static_cast<char>(0x80); // and available, no error
    // Sets the counts to one question and no records, to agree with the cut above. The explicit
    // length is needed because the literal contains zero bytes.
    reply.replace(4, 8, std::string("\0\1\0\0\0\0\0\0", 8));
    if (!address) return reply;
    reply[7] = 1;
    in_addr octets{};
    inet_pton(AF_INET, address->c_str(), &octets);
    // The name is a pointer to offset 12, the question's own name. Type A, class IN, a time to
    // live of 0 and a data length of 4 follow.
    reply += std::string("\xC0\x0C\0\1\0\1\0\0\0\0\0\4", 12);
    reply.append(reinterpret_cast<const char*>(&octets), 4);
    return reply;
}

// Only inside a user namespace of the test's own is this process's uid map
// anything but the whole identity: outside one, port 53 and /etc/resolv.conf
// belong to the machine.
void RequirePrivateNamespace() {
    // A line holds the first id inside, the first id outside and the length of the range. "0 1000
    // 1" passes; a length of 4294967295 or an unreadable map is refused.
    FILE* map = std::fopen("/proc/self/uid_map", "r");
    unsigned long inside = 0, outside = 0, count = 0;
    const bool read = map && std::fscanf(map, "%lu %lu %lu", &inside, &outside, &count) == 3;
    if (map) std::fclose(map);
    if (!read || count == 4294967295UL)
        throw std::runtime_error("not inside a private namespace (run through scripts/netns-run --mount)");
}

} // namespace

NameServer::NameServer(NameServerScript script) : FScript(std::move(script)) {
    RequirePrivateNamespace();
    FSocket = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(53);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (FSocket < 0 || bind(FSocket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        throw std::runtime_error(std::string("name server: ") + std::strerror(errno));
    // Started after the bind, so a question sent right after construction waits in the socket's
    // queue.
    FThread = std::thread([this] { Serve(FSocket); });
}

NameServer::~NameServer() {
    FStop = true;
    // The thread uses the socket until it ends, so the join comes before the close.
    FThread.join();
    close(FSocket);
}

void NameServer::Serve(int socket) {
    size_t next = 0;
    while (!FStop) {
        pollfd ready{socket, POLLIN, 0};
        // The 20 ms limit bounds how long an idle thread takes to notice FStop.
        if (poll(&ready, 1, 20) <= 0) continue;
        char buffer[512];
        sockaddr_in from{};
        socklen_t fromSize = sizeof from;
        const ssize_t size = recvfrom(socket, buffer, sizeof buffer, 0,
                                      reinterpret_cast<sockaddr*>(&from), &fromSize);
        if (size <= 0) continue;
        const std::string query(buffer, static_cast<size_t>(size));
        const size_t nameEnd = NameEnd(query);
        if (nameEnd == 0) continue;
        const uint16_t type =
            static_cast<uint16_t>((static_cast<unsigned char>(query[nameEnd]) << 8) |
                                  static_cast<unsigned char>(query[nameEnd + 1]));
        const std::string* address = nullptr;
        if (type == TypeA) {
            // Counted before the test for silence, so Questions() also shows the tries made
            // against a server that does not answer.
            ++FQuestions;
            if (!FScript.addresses.empty())
                address = &FScript.addresses[next++ % FScript.addresses.size()];
        }
        if (!FScript.answers) continue;
        // Sleeps in 5 ms steps so that a long delay does not hold up the destructor. Questions
        // arriving meanwhile wait in the socket.
        for (auto until = std::chrono::steady_clock::now() + FScript.delay;
             !FStop && std::chrono::steady_clock::now() < until;)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const std::string reply = Answer(query, nameEnd, address);
        sendto(socket, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&from), fromSize);
    }
}

void UsePrivateResolver(int timeoutSeconds) {
    RequirePrivateNamespace();
    char path[] = "/tmp/tolvane-resolv-XXXXXX";
    const int file = mkstemp(path);
    if (file < 0) throw std::runtime_error("resolv.conf: cannot write");
    const std::string text =
        "nameserver 127.0.0.1\noptions attempts:1 timeout:" + std::to_string(timeoutSeconds) + "\n";
    const bool written = write(file, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(file);
    const bool mounted = written && mount(path, "/etc/resolv.conf", nullptr, MS_BIND, nullptr) == 0;
    // The bind mount holds the file itself, not its name, so the name can go while
    // /etc/resolv.conf still shows the text.
    unlink(path);
    if (!mounted)
        throw std::runtime_error(std::string("resolv.conf: cannot mount: ") + std::strerror(errno));
}

} // namespace testsupport
