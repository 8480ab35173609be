// SPDX-License-Identifier: GPL-3.0-or-later
// Host names through the query driver, against a scripted name server of the
// test's own namespace: a lookup that never ends, a slow one, and a name whose
// answers change from one question to the next.
#include "app/QueryDriver.h"
#include "mib/ObjectCatalog.h"
#include "snmp/SnmpClient.h"
#include "support/FakeAgent.h"
#include "support/NameServer.h"
#include "support/TableAgent.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

using namespace testsupport;

namespace {

const char* const AgentName = "agent.tolvane.test";

std::vector<RawBinding> Column(int first) {
    std::vector<RawBinding> table;
    for (int i = first; i <= 12; i += 2)
        table.push_back(OctetsBinding("1.3.6.1.2.1.2.2.1.2." + std::to_string(i), "if"));
    return table;
}

class EngineNames : public ::testing::Test {
protected:
    bool Run(TQueryCommand command, const char* oid) {
        TQueryDriver driver(FClient, *TObjectCatalog::BuiltIn(), FObserver);
        FDriver = &driver;
        driver.Open("tarnel", AgentName);
        const bool answered = driver.Run(command, oid, FRows);
        FDriver = nullptr;
        FEnd = driver.Progress();
        return answered;
    }

    TSnmpClient FClient;
    TQueryObserver FObserver;
    TQueryDriver* FDriver = nullptr;
    TResultRows FRows;
    TQueryProgress FEnd;
};

TEST_F(EngineNames, StopEndsALookupThatNeverAnswers) {
    NameServer server({.answers = false, .delay = {}, .addresses = {}});
    UsePrivateResolver(30);
    struct TStopper : TQueryObserver {
        TQueryDriver** Driver;
        std::chrono::steady_clock::time_point Start = std::chrono::steady_clock::now();
        void Progress(const TQueryProgress&) override {
            if (std::chrono::steady_clock::now() - Start > std::chrono::milliseconds(200))
                (*Driver)->RequestStop();
        }
    } stopper;
    stopper.Driver = &FDriver;
    TQueryDriver driver(FClient, *TObjectCatalog::BuiltIn(), stopper);
    FDriver = &driver;
    driver.Open("tarnel", AgentName);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(driver.Run(TQueryCommand::Get, "1.3.6.1.2.1.1.1.0", FRows));
    // Far short of the resolver's own 30 s: the stop did not wait for it.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(StatusText(driver.Progress()), "Stopped");
    EXPECT_GE(server.Questions(), 1u);
}

// One question for the whole Walk, however many requests it sends.
TEST_F(EngineNames, ASlowNameIsLookedUpOncePerCommand) {
    NameServer server(
        {.answers = true, .delay = std::chrono::milliseconds(300), .addresses = {"127.0.0.1"}});
    UsePrivateResolver(5);
    FakeAgent agent("127.0.0.1", 161, TableAgent(Column(1)));
    EXPECT_TRUE(Run(TQueryCommand::Walk, "1.3.6.1.2.1.2.2.1.2"));
    EXPECT_EQ(FRows.size(), 6u);
    EXPECT_GE(agent.Requests().size(), 7u);
    EXPECT_EQ(server.Questions(), 1u);
}

// The name answers 127.0.0.1, then 127.0.0.2: the Walk keeps to the first,
// so two agents' objects never mix in one list.
TEST_F(EngineNames, ACommandAsksOneAddressForItsWholeLength) {
    NameServer server({.answers = true, .delay = {}, .addresses = {"127.0.0.1", "127.0.0.2"}});
    UsePrivateResolver(5);
    FakeAgent first("127.0.0.1", 161, TableAgent(Column(1)));
    FakeAgent second("127.0.0.2", 161, TableAgent(Column(2)));
    EXPECT_TRUE(Run(TQueryCommand::Walk, "1.3.6.1.2.1.2.2.1.2"));
    ASSERT_EQ(FRows.size(), 6u);
    for (TResultRowView row : FRows) {
        const std::string_view oid = row.SubItem(1);
        EXPECT_EQ((oid.back() - '0') % 2, 1) << oid;
    }
    EXPECT_TRUE(second.Requests().empty());
}

} // namespace
