// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/FakeAgent.h"

#include "support/SnmpPackets.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

namespace {

using Clock = std::chrono::steady_clock;

// A thread started by the public constructors waits in poll for requests and for the next delayed
// reply. Requests are recorded, then answered by a responder at once or turned into entries of
// FPending, which are sent from the chosen socket once due. FRequests and FFailures are shared
// with the test's thread and are reached under FMutex. The scripts, FPending, its counters and the
// map of extra sockets have no lock, so they are set before Start() and then belong to the thread
// until Stop() has joined it.
sockaddr_in LoopbackAddress(const std::string& address, uint16_t port) {
    sockaddr_in socketAddress{};
    socketAddress.sin_family = AF_INET;
    socketAddress.sin_port = htons(port);
    if (inet_pton(AF_INET, address.c_str(), &socketAddress.sin_addr) != 1 ||
        (ntohl(socketAddress.sin_addr.s_addr) >> 24) != 127)
        throw std::runtime_error("fake agent: not a loopback address: " + address);
    return socketAddress;
}

// A datagram socket bound to address:port; throws when the bind fails.
int BoundSocket(const std::string& address, uint16_t port) {
    // The address is checked before a socket exists, so a refused address leaves no descriptor
    // behind.
    const sockaddr_in local = LoopbackAddress(address, port);
    // Non-blocking mode is what lets ServeRequests() read until the queue is empty and then return
    // to poll instead of hanging in recvfrom.
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) throw std::runtime_error(std::string("fake agent: socket: ") + strerror(errno));
    if (bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        // close() may overwrite errno, so the bind error is kept first for the message.
        const int error = errno;
        close(fd);
        throw std::runtime_error("fake agent: cannot bind " + address + ":" + std::to_string(port) +
                                 ": " + strerror(error));
    }
    return fd;
}

// Asks the kernel for the port, because a bind to port 0 leaves the choice to it and the caller's
// number then says nothing.
uint16_t BoundPort(int fd) {
    sockaddr_in local{};
    socklen_t size = sizeof local;
    getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size);
    return ntohs(local.sin_port);
}

// Takes the descriptor by reference and leaves -1 in it, so a second call on the same variable
// does nothing.
void CloseIfOpen(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

} // namespace

// The braces fill FakeReply by position (octets, source, otherAddress, delay), so reordering its
// fields breaks these helpers. keepRequestId keeps its default of false.
FakeReply FromAgent(std::string octets, std::chrono::milliseconds delay) {
    return {std::move(octets), ReplySource::Agent, {}, delay};
}

FakeReply FromOtherPort(std::string octets, std::chrono::milliseconds delay) {
    return {std::move(octets), ReplySource::OtherPort, {}, delay};
}

FakeReply FromAddress(std::string address, std::string octets, std::chrono::milliseconds delay) {
    return {std::move(octets), ReplySource::OtherAddress, std::move(address), delay};
}

FakeReply KeepingRequestId(FakeReply reply) {
    reply.keepRequestId = true;
    return reply;
}

// The public constructors delegate here. Once this one has finished, the object counts as
// constructed, so a throw in their bodies, such as a bad address in a script, still runs the
// destructor and closes the sockets.
FakeAgent::FakeAgent(std::string address, uint16_t port) : FAddress(std::move(address)) {
    FSocket = BoundSocket(FAddress, port);
    FPort = BoundPort(FSocket);
    FOtherPortSocket = BoundSocket(FAddress, 0);
    FOtherPort = BoundPort(FOtherPortSocket);
    int wake[2];
    if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error(std::string("fake agent: pipe: ") + strerror(errno));
    FWakeRead = wake[0];
    FWakeWrite = wake[1];
}

FakeAgent::FakeAgent(std::string address, uint16_t port, FakeScript script)
    : FakeAgent(std::move(address), port) {
    FScript = std::move(script);
    // Bind the other addresses now, so that a bad one fails the test at once.
    for (const auto& replies : FScript)
        for (const FakeReply& reply : replies)
            if (reply.source == ReplySource::OtherAddress &&
                !FOtherAddressSockets.contains(reply.otherAddress))
                FOtherAddressSockets[reply.otherAddress] = BoundSocket(reply.otherAddress, FPort);
    // Comes last because the thread reads the script and the socket map without a lock.
    Start();
}

FakeAgent::FakeAgent(std::string address, uint16_t port, FakeScriptFunction script)
    : FakeAgent(std::move(address), port) {
    FScriptFunction = std::move(script);
    Start();
}

FakeAgent::FakeAgent(std::string address, uint16_t port, FakeResponder responder)
    : FakeAgent(std::move(address), port) {
    FResponder = std::move(responder);
    Start();
}

FakeAgent::~FakeAgent() {
    // The thread must be joined before the descriptors it polls and sends from are closed.
    Stop();
    CloseIfOpen(FSocket);
    CloseIfOpen(FOtherPortSocket);
    for (auto& [address, fd] : FOtherAddressSockets)
        CloseIfOpen(fd);
    CloseIfOpen(FWakeRead);
    CloseIfOpen(FWakeWrite);
}

void FakeAgent::Start() {
    FThread = std::thread([this] { Run(); });
}

void FakeAgent::Stop() {
    // Makes a second call harmless: the destructor calls Stop() again after a test has done so,
    // and by then there is no thread to join.
    if (!FThread.joinable()) return;
    const char stop = 1;
    // One byte in the pipe makes FWakeRead readable, which ends a poll that may have no timeout. A
    // write interrupted by a signal is repeated, or the join below could wait forever.
    while (write(FWakeWrite, &stop, 1) < 0 && errno == EINTR) {
    }
    FThread.join();
}

std::vector<ReceivedRequest> FakeAgent::Requests() const {
    std::lock_guard lock(FMutex);
    return FRequests;
}

size_t FakeAgent::RequestCount() const {
    std::lock_guard lock(FMutex);
    return FRequests.size();
}

bool FakeAgent::WaitForRequests(size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(FMutex);
    // The condition is tested before sleeping, so requests that arrived earlier count. The mutex
    // is released during the wait, which lets the thread add more.
    return FArrived.wait_for(lock, timeout, [&] { return FRequests.size() >= count; });
}

std::vector<std::string> FakeAgent::Failures() const {
    std::lock_guard lock(FMutex);
    return FFailures;
}

// Takes FMutex, which is not recursive, so it must not be called with that lock held.
void FakeAgent::NoteFailure(std::string text) {
    std::lock_guard lock(FMutex);
    FFailures.push_back(std::move(text));
}

void FakeAgent::Run() {
    for (;;) {
        // Built anew in each round, so after an interrupted poll both revents are 0 and the round
        // falls through to SendDue().
        pollfd fds[2] = {{FSocket, POLLIN, 0}, {FWakeRead, POLLIN, 0}};
        const int ready = poll(fds, 2, TimeoutUntilNextDue());
        if (ready < 0 && errno != EINTR) {
            NoteFailure(std::string("poll: ") + strerror(errno));
            return;
        }
        // Tested before the request socket, so a stop wins over waiting requests, and replies
        // still pending are dropped.
        if (fds[1].revents != 0) return;
        if (fds[0].revents & POLLIN) ServeRequests();
        SendDue();
    }
}

void FakeAgent::ServeRequests() {
    // Larger than the biggest UDP payload over IPv4 (65507 octets), so no request is cut short.
    std::string buffer(65536, '\0');
    for (;;) {
        sockaddr_in sender{};
        socklen_t senderSize = sizeof sender;
        const ssize_t length = recvfrom(FSocket, buffer.data(), buffer.size(), 0,
                                        reinterpret_cast<sockaddr*>(&sender), &senderSize);
        if (length < 0) return; // nothing more queued (or a report we have no use for)
        const std::string request = buffer.substr(0, static_cast<size_t>(length));
        {
            char host[INET_ADDRSTRLEN] = {};
            inet_ntop(AF_INET, &sender.sin_addr, host, sizeof host);
            // The lock ends with this block, before Answer() runs, since that may call
            // NoteFailure() or a test's callback that asks for Requests(). Recording first also
            // means that a client holding a reply finds its request in the list.
            std::lock_guard lock(FMutex);
            FRequests.push_back({request, host, ntohs(sender.sin_port)});
        }
        FArrived.notify_all();
        Answer(request, sender);
    }
}

void FakeAgent::Answer(const std::string& request, const sockaddr_in& sender) {
    // Counts unreadable requests too, so entry i of the script stays tied to the i-th datagram.
    const size_t index = FRequestIndex++;
    if (FResponder) {
        const std::optional<std::string> reply = FResponder(request);
        if (reply && sendto(FSocket, reply->data(), reply->size(), 0,
                            reinterpret_cast<const sockaddr*>(&sender), sizeof sender) < 0)
            NoteFailure(std::string("send: ") + strerror(errno));
        // A responder's reply skips the request-id rewriting and the pending list below.
        return;
    }
    std::vector<FakeReply> replies;
    if (FScriptFunction)
        replies = FScriptFunction(request);
    else if (index < FScript.size())
        replies = FScript[index];
    const std::optional<ParsedMessage> asked = ParseMessage(request);
    for (FakeReply& reply : replies) {
        if (!asked || reply.keepRequestId) continue;
        // When no rewritten message comes back, the scripted octets stay as they are.
        if (auto answering = WithRequestId(reply.octets, asked->fields.requestId))
            reply.octets = std::move(*answering);
    }
    // One instant serves the whole list, so replies with delays of 0 and 50 ms fall due exactly 50
    // ms apart.
    const auto now = Clock::now();
    for (FakeReply& reply : replies)
        FPending.push_back({now + reply.delay, FSentOrder++, std::move(reply), sender});
    SendDue();
}

void FakeAgent::SendDue() {
    std::stable_sort(FPending.begin(), FPending.end(),
                     [](const PendingReply& a, const PendingReply& b) {
                         // Equal due times fall back to the order of queueing, so replies with the
                         // same delay leave as the script lists them.
                         return a.due != b.due ? a.due < b.due : a.order < b.order;
                     });
    const auto now = Clock::now();
    size_t sent = 0;
    for (; sent < FPending.size() && FPending[sent].due <= now; ++sent) {
        const PendingReply& pending = FPending[sent];
        const int fd = SocketFor(pending.reply);
        // The loop still counts this reply as sent, so it is erased below. Left in the list, it
        // would stay overdue and keep the poll timeout at 0.
        if (fd < 0) continue;
        if (sendto(fd, pending.reply.octets.data(), pending.reply.octets.size(), 0,
                   reinterpret_cast<const sockaddr*>(&pending.destination),
                   sizeof pending.destination) < 0)
            NoteFailure(std::string("send: ") + strerror(errno));
    }
    FPending.erase(FPending.begin(), FPending.begin() + static_cast<std::ptrdiff_t>(sent));
}

int FakeAgent::SocketFor(const FakeReply& reply) {
    switch (reply.source) {
    case ReplySource::Agent:
        return FSocket;
    case ReplySource::OtherPort:
        return FOtherPortSocket;
    case ReplySource::OtherAddress:
        break;
    }
    if (const auto found = FOtherAddressSockets.find(reply.otherAddress);
        found != FOtherAddressSockets.end())
        return found->second;
    // Reached for an address not bound beforehand, as a script function may name. The error is
    // noted rather than thrown, because an exception leaving the thread would end the process. A
    // failure is not stored, so a later reply tries the bind again.
    try {
        const int fd = BoundSocket(reply.otherAddress, FPort);
        FOtherAddressSockets[reply.otherAddress] = fd;
        return fd;
    } catch (const std::exception& e) {
        NoteFailure(e.what());
        return -1;
    }
}

int FakeAgent::TimeoutUntilNextDue() const {
    // A timeout of -1 lets poll sleep until a request or the stop byte comes.
    if (FPending.empty()) return -1;
    auto due = FPending.front().due;
    for (const PendingReply& pending : FPending)
        due = std::min(due, pending.due);
    // Rounded up: with 0.4 ms left, poll waits 1 ms, where rounding down to 0 would spin until the
    // reply is due.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(due - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

} // namespace testsupport
