// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A scripted name server on 127.0.0.1:53 of the test's network namespace,
// answering A questions from its own list, for the resolver's faults a real
// server will not show on cue: one that never answers, one that is slow, one
// whose answers change from question to question. UsePrivateResolver points
// the namespace's resolver at it.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

struct NameServerScript {
    bool answers = true;                // false: never a word
    std::chrono::milliseconds delay{};  // before each answer
    std::vector<std::string> addresses; // one per A answer, in turn, round again
};

class NameServer {
public:
    explicit NameServer(NameServerScript script);
    ~NameServer();
    NameServer(const NameServer&) = delete;
    NameServer& operator=(const NameServer&) = delete;

    // How many A questions came so far.
    size_t Questions() const { return FQuestions; }

private:
    void Serve(int socket);

    NameServerScript FScript;
    std::atomic<bool> FStop{false};
    std::atomic<size_t> FQuestions{0};
    int FSocket = -1;
    std::thread FThread;
};

// Mounts a resolv.conf naming 127.0.0.1 over /etc/resolv.conf (one try, a
// wait of timeoutSeconds). Needs a private mount namespace (scripts/netns-run --mount);
// throws std::runtime_error otherwise, as the server does outside a private
// namespace.
void UsePrivateResolver(int timeoutSeconds);

} // namespace testsupport
