// The Watch's rates against snmpd: the octets lo received, as the agent
// counts them, against what the namespace's own /proc/net/dev counts over
// the same span.

#include "app/WatchPoll.h"
#include "core/BerTypes.h"

#include "support/SnmpdProcess.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <fstream>
#include <netinet/in.h>
#include <sstream>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// The octets lo has received, from the namespace's /proc/net/dev.
uint64_t LoopbackReceivedOctets() {
    std::ifstream file("/proc/net/dev");
    std::string line;
    while (std::getline(file, line)) {
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string name = line.substr(0, colon);
        name.erase(0, name.find_first_not_of(' '));
        if (name != "lo") continue;
        std::istringstream fields(line.substr(colon + 1));
        uint64_t octets = 0;
        fields >> octets;
        return octets;
    }
    throw std::runtime_error("no lo in /proc/net/dev");
}

// Datagrams through lo at a steady pace until it goes, to a socket that
// never reads them: lo counts them all the same.
class LoopbackTraffic {
public:
    LoopbackTraffic() {
        FSink = socket(AF_INET, SOCK_DGRAM, 0);
        FSender = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (FSink < 0 || FSender < 0 ||
            bind(FSink, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            throw std::runtime_error("no loopback sockets");
        socklen_t length = sizeof address;
        getsockname(FSink, reinterpret_cast<sockaddr*>(&address), &length);
        FThread = std::thread([this, address] {
            const std::string datagram(1200, 'x');
            while (!FStop) {
                sendto(FSender, datagram.data(), datagram.size(), 0,
                       reinterpret_cast<const sockaddr*>(&address), sizeof address);
                std::this_thread::sleep_for(1ms);
            }
        });
    }
    ~LoopbackTraffic() {
        FStop = true;
        FThread.join();
        close(FSink);
        close(FSender);
    }

private:
    int FSink = -1;
    int FSender = -1;
    std::atomic<bool> FStop{false};
    std::thread FThread;
};

TEST(WatchSnmpdTest, LoopbackRatesMatchTheKernelsCount) {
    testsupport::SnmpdProcess agent;
    TWatchList list;
    list.Host = agent.Address();
    list.Community = "tarnel";
    list.SnmpVersion = 1;
    // lo is the namespace's only interface: index 1.
    list.Objects = {{"ifInOctets.1", "1.3.6.1.2.1.2.2.1.10.1", TagCounter, "octets", "",
                     "1.3.6.1.2.1.2.2.1.5.1", 1},
                    {"ifHCInOctets.1", "1.3.6.1.2.1.31.1.1.1.6.1", TagCounter64, "octets", "",
                     "1.3.6.1.2.1.31.1.1.1.15.1", 1e6}};
    TWatchPoller poller(list);
    poller.SetPort(agent.Port());
    poller.Open();
    LoopbackTraffic traffic;
    uint64_t change[2] = {};
    double agentSeconds[2] = {};
    // snmpd reloads its interface counters about every 3 s and answers from
    // what it loaded: the span opens and closes at the first poll (100 ms
    // apart) that sees a reload, so both ends lag the kernel by at most that.
    const auto pollUntilReloaded = [&](bool counted) {
        for (;;) {
            std::this_thread::sleep_for(100ms);
            const TWatchCycle cycle = poller.Poll();
            bool reloaded = true;
            for (size_t o = 0; o < 2; ++o) {
                const TWatchPoint& point = cycle.Points[o];
                if (point.State != TWatchPointState::Value) return false;
                reloaded = reloaded && point.Change > 0;
                if (counted) {
                    change[o] += point.Change;
                    agentSeconds[o] += point.Seconds;
                }
            }
            if (reloaded) return true;
        }
    };
    poller.Poll();
    ASSERT_TRUE(pollUntilReloaded(false));
    const uint64_t kernelStart = LoopbackReceivedOctets();
    const auto wallStart = std::chrono::steady_clock::now();
    for (int i = 0; i < 6; ++i) {
        std::this_thread::sleep_for(5s);
        const TWatchCycle cycle = poller.Poll();
        for (size_t o = 0; o < 2; ++o) {
            const TWatchPoint& point = cycle.Points[o];
            ASSERT_EQ(point.State, TWatchPointState::Value) << list.Objects[o].Name;
            ASSERT_TRUE(point.HasRate);
            change[o] += point.Change;
            agentSeconds[o] += point.Seconds;
        }
    }
    ASSERT_TRUE(pollUntilReloaded(true));
    const uint64_t kernelEnd = LoopbackReceivedOctets();
    const auto wallEnd = std::chrono::steady_clock::now();
    const double wallSeconds = std::chrono::duration<double>(wallEnd - wallStart).count();
    ASSERT_GE(wallSeconds, 30);
    const double kernelRate = static_cast<double>(kernelEnd - kernelStart) / wallSeconds;
    ASSERT_GT(kernelRate, 100000); // the traffic flowed
    for (size_t o = 0; o < 2; ++o) {
        const double rate = static_cast<double>(change[o]) / agentSeconds[o];
        EXPECT_NEAR(rate, kernelRate, kernelRate * 0.02)
            << list.Objects[o].Name << ": " << change[o] << " octets in " << agentSeconds[o]
            << " s of the agent's, the kernel " << kernelEnd - kernelStart << " in " << wallSeconds
            << " s";
    }
}

} // namespace
