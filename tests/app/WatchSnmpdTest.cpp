// SPDX-License-Identifier: GPL-3.0-or-later
// The Watch's rates against snmpd: the octets lo received, as the agent
// counts them, against what the namespace's own /proc/net/dev counts over
// the same span; and polls beside a Walk, each on a socket of its own.

#include "app/QueryDriver.h"
#include "app/WatchPoll.h"
#include "core/BerTypes.h"
#include "mib/ObjectCatalog.h"
#include "mib/OidList.h"
#include "snmp/SnmpClient.h"
#include "support/SnmpdProcess.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <fstream>
#include <gtest/gtest.h>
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

// The rows a Walk of one subtree lists, each as its OID, type and value;
// values that change from one reading to the next are left out.
std::vector<std::string> WalkRows(TSnmpVersion version, const std::string& subtree) {
    const TObjectCatalog& catalog = *TObjectCatalog::BuiltIn();
    TSnmpClient client;
    client.ReceiveTimeout = 5000;
    TQueryObserver observer;
    TQueryDriver driver(client, catalog, observer);
    driver.Open("tarnel", "127.0.0.1", version);
    TResultRows rows;
    EXPECT_TRUE(driver.Run(TQueryCommand::Walk, subtree, rows));
    EXPECT_EQ(driver.Progress().End, TQueryEnd::Listed) << StatusText(driver.Progress());
    std::vector<std::string> listed;
    for (TResultRowView row : rows) {
        const std::string oid(row.SubItem(1));
        const bool steady = oid.rfind("1.3.6.1.2.1.1.", 0) == 0 && oid != "1.3.6.1.2.1.1.3.0";
        listed.push_back(oid + " " + std::string(row.SubItem(2)) + " " +
                         (steady ? std::string(row.SubItem(3)) : std::string()));
    }
    return listed;
}

// Pollers hammering the agent from threads of their own while a Walk runs on
// another: every poll is answered whole, and the Walk lists what it lists
// alone (the system group's values, and the interfaces' OIDs and types).
TEST(WatchSnmpdTest, PollsBesideAWalkLeaveItsRowsAsTheyAre) {
    testsupport::SnmpdProcess agent;
    for (const TSnmpVersion version : {TSnmpVersion::V1, TSnmpVersion::V2c}) {
        SCOPED_TRACE(version == TSnmpVersion::V1 ? "version 1" : "version 2c");
        std::vector<std::string> alone = WalkRows(version, "1.3.6.1.2.1.1");
        const std::vector<std::string> aloneInterfaces = WalkRows(version, "1.3.6.1.2.1.2");
        alone.insert(alone.end(), aloneInterfaces.begin(), aloneInterfaces.end());
        ASSERT_GT(alone.size(), 30u);

        TWatchList list;
        list.Host = agent.Address();
        list.Community = "tarnel";
        list.SnmpVersion = version == TSnmpVersion::V1 ? 0 : 1;
        // 50 objects: lo's counters (the columns ifInOctets to ifOutErrors),
        // each several times over.
        for (int i = 0; i < 50; ++i) {
            TWatchObject counter;
            counter.Oid = "1.3.6.1.2.1.2.2.1." + std::to_string(10 + i % 11) + ".1";
            counter.Name = counter.Oid + " #" + std::to_string(i);
            counter.Type = TagCounter;
            list.Objects.push_back(counter);
        }
        std::atomic<bool> walking{true};
        std::atomic<int> cycles{0};
        std::atomic<int> incomplete{0};
        std::vector<std::thread> pollers;
        for (int p = 0; p < 4; ++p)
            pollers.emplace_back([&] {
                TWatchPoller poller(list);
                poller.SetPort(agent.Port());
                poller.Open();
                while (walking) {
                    const TWatchCycle cycle = poller.Poll();
                    ++cycles;
                    const bool gap = std::any_of(cycle.Points.begin(), cycle.Points.end(),
                                                 [](const TWatchPoint& point) {
                                                     return point.State == TWatchPointState::Gap;
                                                 });
                    if (!cycle.Error.empty() || cycle.Points.size() != list.Objects.size() || gap)
                        ++incomplete;
                }
            });
        // The Walk starts once every poller is under way.
        while (cycles < 8)
            std::this_thread::sleep_for(1ms);
        const int cyclesBefore = cycles;
        std::vector<std::string> beside;
        std::thread walker([&] {
            beside = WalkRows(version, "1.3.6.1.2.1.1");
            const std::vector<std::string> interfaces = WalkRows(version, "1.3.6.1.2.1.2");
            beside.insert(beside.end(), interfaces.begin(), interfaces.end());
        });
        walker.join();
        const int cyclesDuringTheWalk = cycles - cyclesBefore;
        walking = false;
        for (std::thread& poller : pollers)
            poller.join();
        EXPECT_EQ(beside, alone);
        EXPECT_GT(cyclesDuringTheWalk, 0);
        EXPECT_EQ(incomplete, 0);
    }
}

} // namespace
