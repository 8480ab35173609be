// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A scripted UDP responder that stands in for an agent where a real one will
// not misbehave on demand: replies from another port or another loopback
// address, replies after a delay, silence, and any octets at all.
//
// It listens on one loopback address and port from a thread of its own and
// answers each request (by its order of arrival) with a list of replies sent
// back to the request's sender. Construction binds the socket, so a client may
// send at once; destruction stops the thread and closes every socket. Inside a
// private network namespace every 127.x.y.z address is local, so the "other
// address" replies need no set-up.
//
//   using namespace testsupport;
//   FakeAgent agent("127.0.0.1", 0, FakeScript{
//       {FromOtherPort(reply), FromAgent(reply, std::chrono::milliseconds(50))},
//       {},                 // the second request gets no answer
//   });
//   client.QueryMessage->PeerPort = agent.Port();
//
// A scripted reply answers the request it is scripted for, as an agent's
// does: when both are shaped like messages, the reply goes out with the
// request's request-id in place of its own (see WithRequestId). A reply
// marked KeepingRequestId goes out octet for octet, for stale or foreign ids.
//
// For long runs (a walk over many objects) give a responder instead: request
// octets in, reply octets out (nullopt for no reply), answered at once.
//
//   FakeAgent agent("127.0.0.1", 0, FakeResponder([](const std::string& request) {
//       return std::optional<std::string>(BuildGetResponse({...}));
//   }));

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

enum class ReplySource {
    Agent,        // the socket the request came to
    OtherPort,    // the agent's address, another port
    OtherAddress, // another loopback address, the agent's port
};

struct FakeReply {
    std::string octets;
    ReplySource source = ReplySource::Agent;
    std::string otherAddress;           // for OtherAddress
    std::chrono::milliseconds delay{0}; // counted from the request's arrival
    bool keepRequestId = false;         // sent as it is, whatever the request's id
};

FakeReply FromAgent(std::string octets, std::chrono::milliseconds delay = {});
FakeReply FromOtherPort(std::string octets, std::chrono::milliseconds delay = {});
FakeReply FromAddress(std::string address, std::string octets,
                      std::chrono::milliseconds delay = {});
FakeReply KeepingRequestId(FakeReply reply);

// Request i (from 0) gets the replies of entry i; an empty entry, or a request
// past the end, gets none.
using FakeScript = std::vector<std::vector<FakeReply>>;
// The replies for a request, chosen from its octets.
using FakeScriptFunction = std::function<std::vector<FakeReply>(const std::string& request)>;
// The one reply for a request from the agent's socket, sent at once.
using FakeResponder = std::function<std::optional<std::string>(const std::string& request)>;

struct ReceivedRequest {
    std::string octets;
    std::string host;
    uint16_t port = 0;
};

class FakeAgent {
public:
    // address is a dotted 127.x.y.z; port 0 takes a free port (see Port()).
    // Throws std::runtime_error when a socket cannot be bound.
    FakeAgent(std::string address, uint16_t port, FakeScript script);
    FakeAgent(std::string address, uint16_t port, FakeScriptFunction script);
    FakeAgent(std::string address, uint16_t port, FakeResponder responder);
    ~FakeAgent();
    FakeAgent(const FakeAgent&) = delete;
    FakeAgent& operator=(const FakeAgent&) = delete;

    const std::string& Address() const { return FAddress; }
    uint16_t Port() const { return FPort; }
    uint16_t OtherPort() const { return FOtherPort; }

    // Requests received so far, in order.
    std::vector<ReceivedRequest> Requests() const;
    size_t RequestCount() const;
    // Waits until at least count requests have arrived; false on timeout.
    bool WaitForRequests(size_t count, std::chrono::milliseconds timeout) const;
    // Sockets that could not be made or sends that failed, as texts; a test
    // that relies on every reply may check that this stays empty.
    std::vector<std::string> Failures() const;

    // Stops answering and joins the thread; the destructor calls it.
    void Stop();

private:
    struct PendingReply {
        std::chrono::steady_clock::time_point due;
        size_t order;
        FakeReply reply;
        sockaddr_in destination;
    };

    FakeAgent(std::string address, uint16_t port);
    void Start();
    void Run();
    void ServeRequests();
    void Answer(const std::string& request, const sockaddr_in& sender);
    void SendDue();
    int SocketFor(const FakeReply& reply);
    int TimeoutUntilNextDue() const;
    void NoteFailure(std::string text);

    std::string FAddress;
    uint16_t FPort = 0;
    uint16_t FOtherPort = 0;
    int FSocket = -1;
    int FOtherPortSocket = -1;
    std::map<std::string, int> FOtherAddressSockets;
    int FWakeRead = -1;
    int FWakeWrite = -1;

    FakeScript FScript;
    FakeScriptFunction FScriptFunction;
    FakeResponder FResponder;
    std::vector<PendingReply> FPending;
    size_t FSentOrder = 0;
    size_t FRequestIndex = 0;

    mutable std::mutex FMutex;
    mutable std::condition_variable FArrived;
    std::vector<ReceivedRequest> FRequests;
    std::vector<std::string> FFailures;
    std::thread FThread;
};

} // namespace testsupport
