// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A UDP relay that holds every datagram for a fixed delay each way, standing
// in for a link with that much latency where the kernel's own delaying
// queue (netem) is not available in the namespace. A client sends to the
// relay's address and port; the relay sends on to the agent and back to the
// client, each after the delay, from the socket the client sent to, so that
// the client's check of the reply's sender holds; the agent sees the relay
// come from its own address. One client at a time.
//
//   TDelayRelay relay("127.0.0.2", 161, "127.0.0.1", 161, std::chrono::milliseconds(5));

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

class TDelayRelay {
public:
    TDelayRelay(const std::string& address, uint16_t port, const std::string& agentAddress,
                uint16_t agentPort, std::chrono::milliseconds delay);
    ~TDelayRelay();
    TDelayRelay(const TDelayRelay&) = delete;
    TDelayRelay& operator=(const TDelayRelay&) = delete;

private:
    void Run();

    int FClientSide = -1; // where clients send
    int FAgentSide = -1;  // where the agent answers
    int FWakeRead = -1;
    int FWakeWrite = -1;
    std::chrono::milliseconds FDelay;
    std::thread FThread;
};
