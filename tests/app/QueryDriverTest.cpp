// Get and Walk without a window: the query driver against the scripted agent
// and against net-snmp's snmpd on 127.0.0.1:161, inside the test's own
// network namespace.
#include "app/QueryDriver.h"
#include "core/Exceptions.h"
#include "mib/OidList.h"
#include "snmp/SnmpClient.h"
#include "support/Process.h"
#include "support/SnmpdProcess.h"
#include "support/TableAgent.h"
#include "support/ToolOutput.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

const char* const SysDescr = "1.3.6.1.2.1.1.1.0";

std::vector<RawBinding> SystemAndInterfaces() {
    return {
        OctetsBinding("1.3.6.1.2.1.1.1.0", "Fake agent"),
        UnsignedBinding("1.3.6.1.2.1.1.3.0", 0x43, 12345),
        OctetsBinding("1.3.6.1.2.1.2.2.1.2.1", "lo"),
        OctetsBinding("1.3.6.1.2.1.2.2.1.2.10", "eth0"),
        OctetsBinding("1.3.6.1.2.1.2.2.1.2.11", "eth1"),
        IntegerBinding("1.3.6.1.2.1.2.2.1.3.1", 24),
    };
}

class TRecordingObserver : public TQueryObserver {
public:
    void RowsAdded(const TResultRows& rows) override { RowCounts.push_back(rows.size()); }
    void Waiting() override { ++Waits; }
    std::vector<size_t> RowCounts; // rows listed after each reply
    int Waits = 0;
};

std::vector<std::string> OIDsOf(const TResultRows& rows) {
    std::vector<std::string> oids;
    for (TResultRowView row : rows)
        oids.emplace_back(row.SubItem(1));
    return oids;
}

class QueryDriverTest : public ::testing::Test {
protected:
    QueryDriverTest() : FOIDList(BuildOIDList()) { FClient.ReceiveTimeout = 5000; }

    // One command against 127.0.0.1 from a driver of its own.
    bool Run(TQueryCommand command, const std::string& oid, const std::string& community = "tarnel") {
        TQueryDriver driver(FClient, FOIDList, FObserver);
        driver.Open(community, "127.0.0.1");
        return driver.Run(command, oid, FRows);
    }

    TSnmpClient FClient;
    TOIDList FOIDList;
    TRecordingObserver FObserver;
    TResultRows FRows;
};

TEST_F(QueryDriverTest, GetAndWalkListWhatTheAgentAnswers) {
    struct Case {
        const char* name;
        TQueryCommand command;
        const char* oid;
        bool answered;
        std::vector<std::string> oids;
        const char* firstAsked; // the OID of the first request, as the agent read it
        uint8_t pduTag;
    };
    const Case cases[] = {
        {"Get", TQueryCommand::Get, SysDescr, true, {SysDescr}, SysDescr, GetRequestTag},
        {"GetOfAnObjectTheAgentLacks", TQueryCommand::Get, "1.3.6.1.2.1.1.9.0", false, {},
         "1.3.6.1.2.1.1.9.0", GetRequestTag},
        // One trailing ".0" is dropped: the Walk asks for what follows sysDescr.
        {"WalkFromAnInstance", TQueryCommand::Walk, SysDescr, true, {SysDescr},
         "1.3.6.1.2.1.1.1", GetNextRequestTag},
        // The end test is on text: .10 and .11 begin with the base's ".1".
        {"WalkTestsTheBaseAsText", TQueryCommand::Walk, "1.3.6.1.2.1.2.2.1.2.1", true,
         {"1.3.6.1.2.1.2.2.1.2.10", "1.3.6.1.2.1.2.2.1.2.11"}, "1.3.6.1.2.1.2.2.1.2.1",
         GetNextRequestTag},
        {"WalkWhoseFirstAnswerLeavesTheBase", TQueryCommand::Walk, "1.3.6.1.2.1.1.4", true, {},
         "1.3.6.1.2.1.1.4", GetNextRequestTag},
        {"WalkOfEverything", TQueryCommand::Walk, ".0", true,
         {"1.3.6.1.2.1.1.1.0", "1.3.6.1.2.1.1.3.0", "1.3.6.1.2.1.2.2.1.2.1",
          "1.3.6.1.2.1.2.2.1.2.10", "1.3.6.1.2.1.2.2.1.2.11", "1.3.6.1.2.1.2.2.1.3.1"},
         "0.0", GetNextRequestTag}, // an empty OID is encoded as 0.0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeAgent agent("127.0.0.1", 161, TableAgent(SystemAndInterfaces()));
        FRows.clear();
        FObserver.RowCounts.clear();
        EXPECT_EQ(Run(c.command, c.oid), c.answered);
        EXPECT_EQ(OIDsOf(FRows), c.oids);
        EXPECT_FALSE(FClient.Active());
        // One report per listed reply, each with the rows so far.
        std::vector<size_t> counts;
        for (size_t i = 1; i <= c.oids.size(); ++i)
            counts.push_back(i);
        EXPECT_EQ(FObserver.RowCounts, counts);

        const auto requests = agent.Requests();
        ASSERT_FALSE(requests.empty());
        const auto first = ParseMessage(requests[0].octets);
        ASSERT_TRUE(first);
        EXPECT_EQ(first->bindings.at(0).oid, c.firstAsked);
        EXPECT_EQ(first->fields.pduTag, c.pduTag);
        EXPECT_EQ(first->fields.community, "tarnel");
        // A Walk costs one exchange per object listed and the one that ends it.
        if (c.command == TQueryCommand::Walk) {
            EXPECT_EQ(requests.size(), c.oids.size() + 1);
        }
    }
    EXPECT_EQ(FRows[0].Caption(), "RFC1213-MIB");
    EXPECT_EQ(FRows[5].SubItem(3), "softwareLoopback(24)");
}

TEST_F(QueryDriverTest, WalkEndsWhenTheAgentDoesNotGoForward) {
    FakeAgent agent("127.0.0.1", 161, FakeResponder([](const std::string& request) {
                        const auto message = ParseMessage(request);
                        return std::optional<std::string>(BuildGetResponse(
                            {OctetsBinding(SysDescr, "same")}, 0, 0, message->fields.requestId));
                    }));
    EXPECT_TRUE(Run(TQueryCommand::Walk, "1.3.6.1.2.1.1"));
    EXPECT_EQ(OIDsOf(FRows), std::vector<std::string>{SysDescr});
    EXPECT_EQ(agent.RequestCount(), 2u);
}

TEST_F(QueryDriverTest, FailureEndsTheCommandKeepingTheRowsSoFarAndClosesTheSocket) {
    FakeAgent agent("127.0.0.1", 161,
                    FakeScript{{FromAgent(BuildGetResponse({OctetsBinding(SysDescr, "first")}))},
                               {FromAgent(BuildGetResponse({}))}});
    try {
        Run(TQueryCommand::Walk, "1.3.6.1.2.1.1");
        FAIL() << "a reply without bindings ends the Walk with a failure";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "List index out of bounds (0)");
    }
    EXPECT_EQ(OIDsOf(FRows), std::vector<std::string>{SysDescr});
    EXPECT_FALSE(FClient.Active());
    EXPECT_FALSE(FClient.WhileWaiting);
}

TEST_F(QueryDriverTest, ObserverIsToldWhileASlowReplyIsAwaited) {
    FakeAgent agent("127.0.0.1", 161,
                    FakeScript{{FromAgent(BuildGetResponse({OctetsBinding(SysDescr, "slow")}),
                                          std::chrono::milliseconds(300))}});
    EXPECT_TRUE(Run(TQueryCommand::Get, SysDescr));
    EXPECT_GT(FObserver.Waits, 0);
    EXPECT_EQ(FRows.size(), 1u);
}

TEST_F(QueryDriverTest, WalkListsWhatSnmpwalkListsFromSnmpd) {
    SnmpdProcess agent;
    for (const char* subtree : {"1.3.6.1.2.1.1", "1.3.6.1.2.1.2.2.1.2"}) {
        SCOPED_TRACE(subtree);
        FRows.clear();
        EXPECT_TRUE(Run(TQueryCommand::Walk, subtree));
        std::vector<std::string> expected;
        for (const ToolBinding& binding :
             ParseToolOutput(RunTool(SnmpToolArgs("snmpwalk", agent.Address(), {subtree}))))
            expected.push_back(binding.oid);
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(OIDsOf(FRows), expected);
    }
    FRows.clear();
    EXPECT_TRUE(Run(TQueryCommand::Get, SysDescr));
    ASSERT_EQ(FRows.size(), 1u);
    EXPECT_EQ(FRows[0].SubItem(3), SnmpdConfigTexts::SysDescr);
}

} // namespace
