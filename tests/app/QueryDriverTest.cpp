// SPDX-License-Identifier: GPL-3.0-or-later
// Get and Walk without a window: the query driver against the scripted agent
// and against net-snmp's snmpd on 127.0.0.1:161, inside the test's own
// network namespace.
#include "app/QueryDriver.h"

#include "core/BerTypes.h"
#include "core/Exceptions.h"
#include "core/TextInteger.h"
#include "mib/ObjectCatalog.h"
#include "mib/ValueFormat.h"
#include "snmp/SnmpClient.h"
#include "support/BulkAgents.h"
#include "support/Process.h"
#include "support/SnmpdProcess.h"
#include "support/TableAgent.h"
#include "support/ToolOutput.h"
#include "support/UsmUsers.h"

#include <algorithm>
#include <functional>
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
    void RowsAdded(const TResultRows& rows) override {
        RowCounts.push_back(rows.size());
        if (OnRowsAdded) OnRowsAdded();
    }
    void Progress(const TQueryProgress& progress) override {
        ++Reports;
        LastReport = StatusText(progress);
        if (OnProgress) OnProgress(progress);
    }
    void Finished(const TQueryProgress& progress) override {
        ++Ends;
        Outcome = progress;
    }
    std::vector<size_t> RowCounts; // rows listed after each reply
    int Reports = 0;
    std::string LastReport;
    int Ends = 0;
    TQueryProgress Outcome;
    std::function<void(const TQueryProgress&)> OnProgress;
    std::function<void()> OnRowsAdded;
};

const std::string Endless = "1.3.6.1.4.1.99999";

std::vector<std::string> OIDsOf(const TResultRows& rows) {
    std::vector<std::string> oids;
    for (TResultRowView row : rows)
        oids.emplace_back(row.SubItem(1));
    return oids;
}

class QueryDriverTest : public ::testing::Test {
protected:
    QueryDriverTest() { FClient.ReceiveTimeout = 5000; }

    // One command against 127.0.0.1 from a driver of its own.
    bool Run(TQueryCommand command, const std::string& oid, const std::string& community = "tarnel",
             TSnmpVersion version = TSnmpVersion::V1) {
        TQueryDriver driver(FClient, *TObjectCatalog::BuiltIn(), FObserver);
        FDriver = &driver;
        if (FCredentials)
            driver.Open(*FCredentials, "127.0.0.1");
        else
            driver.Open(community, "127.0.0.1", version);
        if (FOptions) driver.SetOptions(*FOptions);
        const bool answered = driver.Run(command, oid, FRows);
        FDriver = nullptr;
        EXPECT_EQ(FObserver.Ends, 1);
        FObserver.Ends = 0;
        return answered;
    }
    bool Run2c(TQueryCommand command, const std::string& oid) {
        return Run(command, oid, "tarnel", TSnmpVersion::V2c);
    }
    std::string Outcome() const { return StatusText(FObserver.Outcome); }

    TQueryDriver* FDriver = nullptr; // while Run runs
    std::optional<TQueryOptions> FOptions;
    std::optional<TUsmCredentials> FCredentials; // a version 3 user in place of the community

    TSnmpClient FClient;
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
        {"GetOfAnObjectTheAgentLacks",
         TQueryCommand::Get,
         "1.3.6.1.2.1.1.9.0",
         false,
         {},
         "1.3.6.1.2.1.1.9.0",
         GetRequestTag},
        // One trailing ".0" is dropped: the Walk asks for what follows sysDescr.
        {"WalkFromAnInstance",
         TQueryCommand::Walk,
         SysDescr,
         true,
         {SysDescr},
         "1.3.6.1.2.1.1.1",
         GetNextRequestTag},
        // The end test is by arcs: .10 and .11 are not under the base's .1.
        {"WalkTestsTheBaseByArcs",
         TQueryCommand::Walk,
         "1.3.6.1.2.1.2.2.1.2.1",
         true,
         {},
         "1.3.6.1.2.1.2.2.1.2.1",
         GetNextRequestTag},
        {"WalkWhoseFirstAnswerLeavesTheBase",
         TQueryCommand::Walk,
         "1.3.6.1.2.1.1.4",
         true,
         {},
         "1.3.6.1.2.1.1.4",
         GetNextRequestTag},
        {"WalkOfEverything",
         TQueryCommand::Walk,
         ".0",
         true,
         {"1.3.6.1.2.1.1.1.0", "1.3.6.1.2.1.1.3.0", "1.3.6.1.2.1.2.2.1.2.1",
          "1.3.6.1.2.1.2.2.1.2.10", "1.3.6.1.2.1.2.2.1.2.11", "1.3.6.1.2.1.2.2.1.3.1"},
         "0.0",
         GetNextRequestTag}, // an empty OID is encoded as 0.0
    };
    // How each ended, for the status bar (the Walks' times vary).
    const char* const outcomes[] = {
        "1 object", "127.0.0.1 answered noSuchName for 1.3.6.1.2.1.1.9.0", "1 object in",
        "Nothing under 1.3.6.1.2.1.2.2.1.2.1", "Nothing under 1.3.6.1.2.1.1.4",
        // The agent's noSuchName past its last object is the normal end.
        "6 objects in"};
    static_assert(std::size(outcomes) == std::size(cases));
    size_t caseIndex = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeAgent agent("127.0.0.1", 161, TableAgent(SystemAndInterfaces()));
        FRows.clear();
        FObserver.RowCounts.clear();
        EXPECT_EQ(Run(c.command, c.oid), c.answered);
        EXPECT_EQ(OIDsOf(FRows), c.oids);
        EXPECT_EQ(Outcome().rfind(outcomes[caseIndex++], 0), 0u) << Outcome();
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
    // Cut short by the agent, which the status says.
    EXPECT_TRUE(Outcome().starts_with("1 object in ")) << Outcome();
    EXPECT_TRUE(Outcome().ends_with(". 127.0.0.1 did not go forward: 1.3.6.1.2.1.1.1.0"))
        << Outcome();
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
    EXPECT_EQ(FObserver.Ends, 1);
    EXPECT_EQ(Outcome(), "Walk failed after 1 object");
}

// A value that cannot be shown ends the Walk in the middle of a bulk reply as
// in the middle of single replies: the same rows, the same count.
TEST_F(QueryDriverTest, AFailingValueCountsTheObjectsBeforeItInBothVersions) {
    const std::vector<RawBinding> table = {
        IntegerBinding("1.3.6.1.2.1.2.2.1.1.1", 1),
        IntegerBinding("1.3.6.1.2.1.2.2.1.1.2", 2),
        IntegerBinding("1.3.6.1.2.1.2.2.1.3.1", 24),
        OctetsBinding("1.3.6.1.2.1.2.2.1.3.2", "abc"), // ifType is a number
        IntegerBinding("1.3.6.1.2.1.2.2.1.3.3", 6),
    };
    for (const TSnmpVersion version : {TSnmpVersion::V1, TSnmpVersion::V2c}) {
        SCOPED_TRACE(version == TSnmpVersion::V1 ? "version 1" : "version 2c");
        FakeAgent agent("127.0.0.1", 161, TableAgent(table));
        FRows.clear();
        EXPECT_THROW(Run(TQueryCommand::Walk, "1.3.6.1.2.1.2.2", "tarnel", version), Exception);
        ASSERT_EQ(FRows.size(), 4u); // the last without its value
        EXPECT_EQ(FRows[3].TextCount(), 4u);
        EXPECT_EQ(Outcome(), "Walk failed after 3 objects");
    }
}

TEST_F(QueryDriverTest, ObserverIsToldWhileASlowReplyIsAwaited) {
    FakeAgent agent("127.0.0.1", 161,
                    FakeScript{{FromAgent(BuildGetResponse({OctetsBinding(SysDescr, "slow")}),
                                          std::chrono::milliseconds(300))}});
    EXPECT_TRUE(Run(TQueryCommand::Get, SysDescr));
    EXPECT_GT(FObserver.Reports, 0);
    EXPECT_EQ(FObserver.LastReport.rfind("Getting 1.3.6.1.2.1.1.1.0 from 127.0.0.1: 0.", 0), 0u)
        << FObserver.LastReport;
    EXPECT_EQ(FRows.size(), 1u);
}

// Progress comes between requests too, so a window stays painted however fast
// the agent answers; a stop asked for then ends the Walk before the next
// request, with every row so far kept.
TEST_F(QueryDriverTest, StopEndsAnEndlessWalkKeepingItsRows) {
    FakeAgent agent("127.0.0.1", 161, EndlessAgent(Endless));
    FObserver.OnProgress = [this](const TQueryProgress& progress) {
        EXPECT_EQ(progress.End, TQueryEnd::Running);
        if (FObserver.Reports == 4) FDriver->RequestStop();
    };
    EXPECT_TRUE(Run(TQueryCommand::Walk, Endless));
    EXPECT_EQ(FObserver.Reports, 4);
    EXPECT_EQ(FObserver.Outcome.End, TQueryEnd::Stopped);
    ASSERT_GT(FRows.size(), 0u);
    EXPECT_EQ(FObserver.Outcome.Objects, FRows.size());
    // Every reply was listed; no request went after the stop.
    EXPECT_EQ(agent.RequestCount(), FRows.size());
    EXPECT_TRUE(Outcome().starts_with("Stopped after ")) << Outcome();
    EXPECT_TRUE(FObserver.LastReport.rfind("Walking " + Endless + " on 127.0.0.1: ", 0) == 0)
        << FObserver.LastReport;
}

// A stop during a wait ends it at once: no waiting out the agent's silence.
TEST_F(QueryDriverTest, StopEndsTheWaitInProgress) {
    FakeAgent agent("127.0.0.1", 161, FakeScript{});
    FObserver.OnProgress = [this](const TQueryProgress&) { FDriver->RequestStop(); };
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(Run(TQueryCommand::Get, SysDescr));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500));
    EXPECT_EQ(Outcome(), "Stopped");
    EXPECT_EQ(agent.RequestCount(), 1u);
}

// The quiet ends a Get or Walk of nothing can have, each told apart.
TEST_F(QueryDriverTest, QuietOutcomesSayWhatTheAgentDid) {
    FClient.ReceiveTimeout = 300;
    struct Case {
        const char* name;
        FakeResponder agent;
        TQueryCommand command;
        const char* oid;
        const char* outcome;
    };
    const Case cases[] = {
        {"Silence", [](const std::string&) { return std::optional<std::string>(); },
         TQueryCommand::Get, SysDescr, "No answer from 127.0.0.1 within 0.3 s: no agent there, or it does not take this community"},
        {"GenErr", ErrorAgent(5, 1), TQueryCommand::Get, SysDescr,
         "127.0.0.1 answered error genErr (5) at binding 1"},
        {"TooBigOnAWalk", ErrorAgent(1, 0), TQueryCommand::Walk, "1.3.6.1.2.1.1",
         "127.0.0.1 answered error tooBig (1)"},
        {"NoSuchNameOnAWalk", ErrorAgent(2, 1), TQueryCommand::Walk, "1.3.6.1.9",
         "127.0.0.1 answered noSuchName for 1.3.6.1.9"},
        {"UnknownStatus", ErrorAgent(42, 1), TQueryCommand::Get, SysDescr,
         "127.0.0.1 answered error 42 at binding 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeAgent agent("127.0.0.1", 161, c.agent);
        FRows.clear();
        EXPECT_FALSE(Run(c.command, c.oid));
        EXPECT_EQ(Outcome(), c.outcome);
        EXPECT_TRUE(FRows.empty());
    }

    // A Walk that listed rows and then met silence says both.
    FakeAgent agent("127.0.0.1", 161, FakeScriptFunction([](const std::string& request) {
                        const auto query = ParseMessage(request);
                        std::vector<FakeReply> replies;
                        if (query && query->bindings.at(0).oid == "1.3.6.1.2.1.1")
                            replies.push_back(FromAgent(BuildGetResponse(
                                {OctetsBinding(SysDescr, "one")}, 0, 0, query->fields.requestId)));
                        return replies;
                    }));
    FRows.clear();
    EXPECT_TRUE(Run(TQueryCommand::Walk, "1.3.6.1.2.1.1"));
    EXPECT_EQ(FRows.size(), 1u);
    EXPECT_TRUE(Outcome().starts_with("1 object in 0."));
    EXPECT_TRUE(Outcome().ends_with(" s. No answer from 127.0.0.1 within 0.3 s: no agent there, or it does not take this community")) << Outcome();
}

// The status texts as a user reads them.
TEST(StatusText, ReadsAtAGlance) {
    using namespace std::chrono_literals;
    const auto progress = [](TQueryCommand command, const char* oid, size_t objects,
                             std::chrono::milliseconds elapsed, TQueryEnd end) {
        TQueryProgress p;
        p.Command = command;
        p.Host = "127.0.0.1";
        p.Oid = oid;
        p.Objects = objects;
        p.Elapsed = elapsed;
        p.End = end;
        p.TimeoutMs = 5000;
        return p;
    };
    const auto error = [&](int32_t status, int32_t index, const char* about) {
        TQueryProgress p = progress(TQueryCommand::Get, about, 0, 10ms, TQueryEnd::ErrorStatus);
        p.ErrorStatus = status;
        p.ErrorIndex = index;
        p.ErrorOid = about;
        return p;
    };
    const auto walk = TQueryCommand::Walk;
    const auto get = TQueryCommand::Get;
    const std::pair<TQueryProgress, const char*> cases[] = {
        {progress(walk, "1.3.6.1.2.1", 4211, 2140ms, TQueryEnd::Running),
         "Walking 1.3.6.1.2.1 on 127.0.0.1: 4,211 objects, 2.1 s"},
        {progress(get, SysDescr, 0, 300ms, TQueryEnd::Running),
         "Getting 1.3.6.1.2.1.1.1.0 from 127.0.0.1: 0.3 s"},
        {progress(walk, "1.3.6.1", 8776, 1200ms, TQueryEnd::Listed), "8,776 objects in 1.2 s"},
        {progress(walk, "1.3.6.1.2.1.2.2", 22, 12ms, TQueryEnd::Listed), "22 objects in 12 ms"},
        {progress(walk, "1.3.6.1.2.1.2.2", 22, 99ms, TQueryEnd::Listed), "22 objects in 99 ms"},
        {progress(walk, "1.3.6.1.2.1.2.2", 22, 100ms, TQueryEnd::Listed), "22 objects in 0.1 s"},
        {progress(walk, "1.3.6.1.2.1.2.2", 2, 0ms, TQueryEnd::Listed), "2 objects in under 1 ms"},
        {progress(walk, "1.3.6.1", 1234567, 61000ms, TQueryEnd::Listed),
         "1,234,567 objects in 61.0 s"},
        {progress(get, SysDescr, 1, 3ms, TQueryEnd::Listed), "1 object"},
        {progress(walk, "1.3.6.1", 4211, 2100ms, TQueryEnd::Stopped),
         "Stopped after 4,211 objects"},
        {progress(get, SysDescr, 0, 5000ms, TQueryEnd::NoAnswer),
         "No answer from 127.0.0.1 within 5 s: no agent there, or it does not take this community"},
        {error(2, 1, "1.3.6.1.2.1.1.9.0"), "127.0.0.1 answered noSuchName for 1.3.6.1.2.1.1.9.0"},
        {progress(walk, "1.3.6.1.9", 0, 10ms, TQueryEnd::NothingUnder), "Nothing under 1.3.6.1.9"},
        {error(5, 1, SysDescr), "127.0.0.1 answered error genErr (5) at binding 1"},
        {error(5, 0, SysDescr), "127.0.0.1 answered error genErr (5)"},
        {error(5, -1, SysDescr), "127.0.0.1 answered error genErr (5)"},
        {progress(walk, "1.3.6.1", 12, 900ms, TQueryEnd::Failed), "Walk failed after 12 objects"},
        {progress(get, SysDescr, 0, 0ms, TQueryEnd::Failed), "Get failed"},
    };
    for (const auto& [p, text] : cases)
        EXPECT_EQ(StatusText(p), text);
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

// ---- version 2c ----

std::vector<ParsedMessage> ParsedRequests(const FakeAgent& agent) {
    std::vector<ParsedMessage> requests;
    for (const ReceivedRequest& request : agent.Requests()) {
        auto parsed = ParseMessage(request.octets);
        EXPECT_TRUE(parsed) << OctetsToHex(request.octets);
        if (parsed) requests.push_back(std::move(*parsed));
    }
    return requests;
}

// A table of 60 objects under one column, enough for three bulk replies.
std::vector<RawBinding> LongColumn() {
    std::vector<RawBinding> table = SystemAndInterfaces();
    for (int i = 1; i <= 60; ++i)
        table.push_back(IntegerBinding("1.3.6.1.2.1.4.20.1.2." + std::to_string(i), i));
    return table;
}

TEST_F(QueryDriverTest, Version2cGetAndBulkWalkListWhatTheAgentAnswers) {
    struct Case {
        const char* name;
        TQueryCommand command;
        const char* oid;
        std::vector<std::string> oids;
        const char* outcome;              // the start of the status text
        std::vector<int64_t> repetitions; // asked by a Walk's requests
    };
    std::vector<std::string> column;
    for (int i = 1; i <= 60; ++i)
        column.push_back("1.3.6.1.2.1.4.20.1.2." + std::to_string(i));
    const Case cases[] = {
        {"Get", TQueryCommand::Get, SysDescr, {SysDescr}, "1 object", {}},
        {"GetOfAnObjectTheAgentLacks",
         TQueryCommand::Get,
         "1.3.6.1.2.1.1.99.0",
         {"1.3.6.1.2.1.1.99.0"},
         "127.0.0.1 has no object 1.3.6.1.2.1.1.99.0",
         {}},
        // Two bulk replies: 25 objects, quick and full, so 50 next: 35 and
        // the next column's first, which ends the Walk.
        {"WalkOfAColumn",
         TQueryCommand::Walk,
         "1.3.6.1.2.1.4.20.1.2",
         column,
         "60 objects in",
         {25, 50}},
        {"WalkTestsTheBaseByArcs",
         TQueryCommand::Walk,
         "1.3.6.1.2.1.2.2.1.2.1",
         {},
         "Nothing under 1.3.6.1.2.1.2.2.1.2.1",
         {25}},
        {"WalkWhoseFirstAnswerLeavesTheBase",
         TQueryCommand::Walk,
         "1.3.6.1.2.1.1.4",
         {},
         "Nothing under 1.3.6.1.2.1.1.4",
         {25}},
        // The last reply holds the last objects and endOfMibView after them.
        {"WalkToTheEndOfTheAgent",
         TQueryCommand::Walk,
         "1.3.6.1.2.1.4",
         column,
         "60 objects in",
         {25, 50}},
        {"WalkPastTheLastObject",
         TQueryCommand::Walk,
         "1.3.6.1.9",
         {},
         "End of the agent's objects",
         {25}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeAgent agent("127.0.0.1", 161, TableAgent(LongColumn()));
        FRows.clear();
        EXPECT_TRUE(Run2c(c.command, c.oid));
        EXPECT_EQ(OIDsOf(FRows), c.oids);
        EXPECT_TRUE(Outcome().starts_with(c.outcome)) << Outcome();
        for (const ParsedMessage& request : ParsedRequests(agent))
            EXPECT_EQ(request.fields.version, Version2cField);
        if (c.command == TQueryCommand::Walk) {
            EXPECT_EQ(RepetitionsAsked(agent), c.repetitions);
        } else {
            ASSERT_EQ(agent.RequestCount(), 1u);
            EXPECT_EQ(ParsedRequests(agent)[0].fields.pduTag, GetRequestTag);
        }
    }
}

TEST_F(QueryDriverTest, ExceptionRowsHaveTheirTypeNameAnEmptyValueAndTheirStatusText) {
    struct Case {
        uint8_t tag;
        const char* type;
        const char* outcome;
    };
    const Case cases[] = {
        {NoSuchObjectTag, "noSuchObject", "127.0.0.1 has no object 1.3.6.1.2.1.1.1.0"},
        {NoSuchInstanceTag, "noSuchInstance", "127.0.0.1 has no instance 1.3.6.1.2.1.1.1.0"},
        {EndOfMibViewTag, "endOfMibView", "End of the agent's objects"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        MessageFields fields;
        fields.version = Version2cField;
        FakeAgent agent(
            "127.0.0.1", 161,
            FakeScript{{FromAgent(BuildMessage(fields, {ExceptionBinding(SysDescr, c.tag)}))}});
        FRows.clear();
        EXPECT_TRUE(Run2c(TQueryCommand::Get, SysDescr));
        ASSERT_EQ(FRows.size(), 1u);
        EXPECT_EQ(FRows[0].SubItem(1), SysDescr);
        EXPECT_EQ(FRows[0].SubItem(2), c.type);
        EXPECT_EQ(FRows[0].SubItem(3), "");
        EXPECT_EQ(Outcome(), c.outcome);
    }
}

TEST_F(QueryDriverTest, TooBigHalvesTheRepetitionsDownToOne) {
    {
        SCOPED_TRACE("an agent that takes 6");
        FakeAgent agent("127.0.0.1", 161, TooBigAbove(6, TableAgent(LongColumn())));
        EXPECT_TRUE(Run2c(TQueryCommand::Walk, "1.3.6.1.2.1.4.20.1.2"));
        EXPECT_EQ(FRows.size(), 60u);
        // 60 objects six at a time, and the reply that leaves the column.
        std::vector<int64_t> asked = {25, 12};
        asked.insert(asked.end(), 11, 6);
        EXPECT_EQ(RepetitionsAsked(agent), asked);
        EXPECT_TRUE(Outcome().starts_with("60 objects in")) << Outcome();
    }
    {
        SCOPED_TRACE("an agent that takes none");
        FRows.clear();
        FakeAgent agent("127.0.0.1", 161, TooBigAbove(0, TableAgent(LongColumn())));
        EXPECT_FALSE(Run2c(TQueryCommand::Walk, "1.3.6.1.2.1.4.20.1.2"));
        EXPECT_EQ(RepetitionsAsked(agent), (std::vector<int64_t>{25, 12, 6, 3, 1}));
        EXPECT_TRUE(FRows.empty());
        EXPECT_EQ(Outcome(), "127.0.0.1 answered error tooBig (1), bulk size lowered to 1");
    }
}

TEST_F(QueryDriverTest, BulkRepliesOfEveryShapeAreListedUpToTheirEnd) {
    const std::string column = "1.3.6.1.2.1.4.20.1.2.";
    const auto at = [&](int i) { return column + std::to_string(i); };
    MessageFields v2c;
    v2c.version = Version2cField;
    MessageFields v1;
    struct Case {
        const char* name;
        FakeScript script;
        std::vector<std::string> oids;
        const char* outcome;
        std::string secondAsked; // the OID the second request asks from
    };
    std::vector<RawBinding> forty;
    for (int i = 1; i <= 40; ++i)
        forty.push_back(IntegerBinding(at(i), i));
    std::vector<std::string> fortyOids;
    for (int i = 1; i <= 40; ++i)
        fortyOids.push_back(at(i));
    Case cases[] = {
        // Exceptions other than endOfMibView are rows, and the Walk goes on
        // after them.
        {"ExceptionsMidWalk",
         {{FromAgent(BuildMessage(v2c, {IntegerBinding(at(1), 1),
                                        ExceptionBinding(at(2), NoSuchInstanceTag),
                                        ExceptionBinding(at(3), NoSuchObjectTag)}))},
          {FromAgent(
              BuildMessage(v2c, {IntegerBinding(at(4), 4), ExceptionBinding(at(4), EndOfMibViewTag),
                                 IntegerBinding(at(5), 5)}))}},
         {at(1), at(2), at(3), at(4)},
         "4 objects in",
         at(3)},
        // Forty for the 25 asked: every one listed, the next asked after the last.
        {"MoreBindingsThanAsked",
         {{FromAgent(BuildMessage(v2c, forty))},
          {FromAgent(BuildMessage(v2c, {ExceptionBinding(at(40), EndOfMibViewTag)}))}},
         fortyOids,
         "40 objects in",
         at(40)},
        // A bulk reply that goes back or repeats ends the Walk there.
        {"OrderGuard",
         {{FromAgent(BuildMessage(v2c, {IntegerBinding(at(1), 1), IntegerBinding(at(2), 2),
                                        IntegerBinding(at(2), 2), IntegerBinding(at(3), 3)}))}},
         {at(1), at(2)},
         "2 objects in",
         ""},
        // Backwards at the first binding: not "Nothing under".
        {"OrderGuardAtOnce",
         {{FromAgent(BuildMessage(v2c, {IntegerBinding("1.3.6.1.2.1.4.20.1.2", 0)}))}},
         {},
         "0 objects in",
         ""},
        // A version 1 agent answers as it answers anything: its reply is
        // listed, and its noSuchName past the end ends the Walk.
        {"Version1Reply",
         {{FromAgent(BuildMessage(v1, {IntegerBinding(at(1), 1)}))},
          {FromAgent(BuildGetResponse({NullBinding(at(1))}, 2, 1))}},
         {at(1)},
         "1 object in",
         at(1)},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeAgent agent("127.0.0.1", 161, std::move(c.script));
        FRows.clear();
        EXPECT_TRUE(Run2c(TQueryCommand::Walk, "1.3.6.1.2.1.4.20.1.2"));
        EXPECT_EQ(OIDsOf(FRows), c.oids);
        EXPECT_TRUE(Outcome().starts_with(c.outcome)) << Outcome();
        if (std::string_view(c.name).starts_with("OrderGuard")) {
            EXPECT_NE(Outcome().find(". 127.0.0.1 did not go forward: 1.3.6.1.2.1.4.20.1.2"),
                      std::string::npos)
                << Outcome();
        }
        const auto requests = ParsedRequests(agent);
        if (!c.secondAsked.empty()) {
            ASSERT_GT(requests.size(), 1u);
            EXPECT_EQ(requests[1].bindings.at(0).oid, c.secondAsked);
        }
    }
    EXPECT_EQ(FRows.size(), 1u);
}

// The objects a tool lists, as OIDs. snmpbulkwalk prints the endOfMibView
// that ends it as a line of its own; the Walk says it in the status bar.
std::vector<std::string> ToolOIDs(const std::vector<std::string>& args) {
    std::vector<std::string> oids;
    for (const ToolBinding& binding : ParseToolOutput(RunTool(args)))
        if (!binding.type.starts_with("No more variables")) oids.push_back(binding.oid);
    return oids;
}

// Long lists differ best shown where they first part.
void ExpectSameOIDs(const std::vector<std::string>& listed,
                    const std::vector<std::string>& expected, const std::string& outcome) {
    const auto [ours, theirs] =
        std::mismatch(listed.begin(), listed.end(), expected.begin(), expected.end());
    EXPECT_TRUE(ours == listed.end() && theirs == expected.end())
        << "first difference after " << (ours - listed.begin())
        << " objects: " << (ours == listed.end() ? "(end)" : *ours) << " listed, "
        << (theirs == expected.end() ? "(end)" : *theirs) << " from the tool; " << outcome
        << " after " << (ours == listed.begin() ? std::string() : *(ours - 1));
}

// The whole agent less the tables that list the asker itself.
std::vector<std::string> WithoutTheAsker(std::vector<std::string> oids) {
    std::erase_if(oids, [](const std::string& oid) { return ListsTheAsker(oid); });
    return oids;
}

// The OID box's text as the window hands it over: a subtree whose neighbours
// share its leading characters (.10, .11 and .12 beside .1), and the empty
// box and ".0", which walk the whole agent. Each version lists what its tool
// lists.
TEST_F(QueryDriverTest, WalksFromTheOidBoxListWhatTheToolsListFromSnmpd) {
    SnmpdProcess agent;
    const TObjectCatalog& catalog = *TObjectCatalog::BuiltIn();
    const std::pair<TSnmpVersion, const char*> versions[] = {{TSnmpVersion::V1, "snmpwalk"},
                                                             {TSnmpVersion::V2c, "snmpbulkwalk"}};
    const std::pair<const char*, const char*> typedTexts[] = {
        {"1.3.6.1.6.3.1", "1.3.6.1.6.3.1"}, {"", ".1"}, {".0", ".1"}};
    for (const auto& [version, tool] : versions) {
        const std::string versionText(VersionRow(version).Text);
        for (const auto& [typed, toolOid] : typedTexts) {
            SCOPED_TRACE(versionText + " '" + typed + "'");
            FRows.clear();
            EXPECT_TRUE(Run(TQueryCommand::Walk, RequestedOID(TQueryCommand::Walk, typed, catalog),
                            "tarnel", version));
            const std::vector<std::string> expected = WithoutTheAsker(
                ToolOIDs(SnmpToolArgs(tool, agent.Address(), {toolOid}, "tarnel", versionText)));
            ASSERT_FALSE(expected.empty());
            ExpectSameOIDs(WithoutTheAsker(OIDsOf(FRows)), expected, Outcome());
        }
    }
    try {
        RequestedOID(TQueryCommand::Get, "", catalog);
        ADD_FAILURE() << "a Get of the empty box was taken";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Unknown object name \"\".");
    }
}

TEST_F(QueryDriverTest, Version2cGivesWhatSnmpgetAndSnmpbulkwalkPrintFromSnmpd) {
    SnmpdProcess agent;
    // Every object, the interface table, and the 64-bit counters beside it.
    for (const char* subtree : {"", "1.3.6.1.2.1.2.2", "1.3.6.1.2.1.31.1.1.1.6"}) {
        SCOPED_TRACE(subtree);
        FRows.clear();
        EXPECT_TRUE(Run2c(TQueryCommand::Walk, subtree));
        std::vector<std::string> oids = {subtree};
        if (*subtree == '\0') oids = {"1.3.6.1"}; // everything the tool walks from
        const std::vector<std::string> expected =
            ToolOIDs(SnmpToolArgs("snmpbulkwalk", agent.Address(), oids, "tarnel", "2c"));
        ASSERT_FALSE(expected.empty());
        ExpectSameOIDs(OIDsOf(FRows), expected, Outcome());
        if (*subtree == '\0') {
            EXPECT_TRUE(Outcome().ends_with(" s")) << Outcome();
        }
    }
    EXPECT_EQ(FRows[0].SubItem(2), "Counter64");

    // Stable objects, one missing, one missing instance: as snmpget prints them.
    for (const char* oid : {SysDescr, "1.3.6.1.2.1.1.2.0", "1.3.6.1.2.1.2.1.0",
                            "1.3.6.1.2.1.1.99.0", "1.3.6.1.2.1.1.1.5"}) {
        SCOPED_TRACE(oid);
        FRows.clear();
        EXPECT_TRUE(Run2c(TQueryCommand::Get, oid));
        const auto tool = ParseToolOutput(
            RunTool(SnmpToolArgs("snmpget", agent.Address(), {oid}, "tarnel", "2c")));
        ASSERT_EQ(tool.size(), 1u);
        ASSERT_EQ(FRows.size(), 1u);
        const EngineValue expected = ToEngineValue(tool[0]);
        EXPECT_EQ(FRows[0].SubItem(1), tool[0].oid);
        EXPECT_EQ(FRows[0].SubItem(2), GetValueTypeName(expected.type));
        if (expected.type == TagOctetString || IsExceptionTag(expected.type)) {
            EXPECT_EQ(FRows[0].SubItem(3), expected.value);
        }
    }
    EXPECT_EQ(Outcome(), "127.0.0.1 has no instance 1.3.6.1.2.1.1.1.5");

    // Past the last object.
    FRows.clear();
    EXPECT_TRUE(Run2c(TQueryCommand::Walk, "1.3.6.1.9"));
    EXPECT_TRUE(FRows.empty());
    EXPECT_EQ(Outcome(), "End of the agent's objects");
}

} // namespace

// ---- what a request may carry, and what is no answer ----

TEST(RequestedOID, RefusesWhatARequestCannotCarryAndWalksTheWholeAgentFromNothing) {
    const TObjectCatalog& catalog = *TObjectCatalog::BuiltIn();
    const std::tuple<TQueryCommand, const char*, const char*> cases[] = {
        {TQueryCommand::Get, "sysDescr.0", "1.3.6.1.2.1.1.1.0"},
        {TQueryCommand::Get, "0.39.1", "0.39.1"},
        {TQueryCommand::Get, "2.999.1", "2.999.1"},
        {TQueryCommand::Get, "2.4294967215", "2.4294967215"},
        {TQueryCommand::Walk, "", ""},
        {TQueryCommand::Walk, ".0", ".0"},
        // Each of these went out as another OID.
        {TQueryCommand::Get, "1.40.1", nullptr},
        {TQueryCommand::Get, "0.40", nullptr},
        {TQueryCommand::Get, "3.1.2", nullptr},
        {TQueryCommand::Get, "4294967295.4294967295.7", nullptr},
        {TQueryCommand::Get, "2.4294967216", nullptr},
        {TQueryCommand::Walk, "3", nullptr},
        {TQueryCommand::Get, "", nullptr},
    };
    for (const auto& [command, typed, oid] : cases) {
        SCOPED_TRACE(typed);
        if (oid) {
            EXPECT_EQ(RequestedOID(command, typed, catalog), oid);
            continue;
        }
        try {
            RequestedOID(command, typed, catalog);
            ADD_FAILURE() << "taken";
        } catch (const Exception& e) {
            EXPECT_EQ(std::string(e.what()), "Unknown object name \"" + std::string(typed) + "\".");
        }
    }
}

// An echo of the request, an empty datagram and a closed port each end the
// command at once with what happened; none of them lists a row.
TEST_F(QueryDriverTest, WhatIsNoReplySaysWhatHappened) {
    FClient.ReceiveTimeout = 300;
    const std::pair<FakeResponder, const char*> peers[] = {
        {[](const std::string& request) { return std::optional<std::string>(request); },
         "No answer from 127.0.0.1 within 0.3 s: no agent there, or it does not take this community"},
        {[](const std::string&) { return std::optional<std::string>(std::string()); },
         "127.0.0.1 sent an empty datagram"},
    };
    for (const auto& [responder, outcome] : peers) {
        SCOPED_TRACE(outcome);
        FakeAgent agent("127.0.0.1", 161, responder);
        FRows.clear();
        EXPECT_FALSE(Run(TQueryCommand::Get, SysDescr));
        EXPECT_TRUE(FRows.empty());
        EXPECT_EQ(Outcome(), outcome);
    }
    TQueryDriver driver(FClient, *TObjectCatalog::BuiltIn(), FObserver);
    driver.Open("tarnel", "::1", TSnmpVersion::V1);
    EXPECT_FALSE(driver.Run(TQueryCommand::Get, SysDescr, FRows));
    EXPECT_EQ(Outcome(), "Port 161 on ::1 is closed (port unreachable)");
}

// An agent returned an arc past 32 bits: the Walk lists it and ends there, in
// either version, rather than asking for another object.
TEST_F(QueryDriverTest, AWalkEndsAtAnOIDItCannotAskFor) {
    // The big arc is the last of the first bulk reply, so that both versions
    // would have to ask for it next.
    std::vector<RawBinding> table;
    std::vector<std::string> listed;
    for (int i = 1; i <= TQueryDriver::BulkRepetitions; ++i) {
        const std::string oid = i < TQueryDriver::BulkRepetitions
                                    ? "1.3.6.1.4.1.8072." + std::to_string(i)
                                    : "1.3.6.1.4.1.8072.4294967296";
        table.push_back(OctetsBinding(oid, "v"));
        listed.push_back(oid);
    }
    table.push_back(OctetsBinding("1.3.6.1.4.1.8072.4294967297", "w"));
    for (const TSnmpVersion version : {TSnmpVersion::V1, TSnmpVersion::V2c}) {
        SCOPED_TRACE(VersionRow(version).Text);
        FakeAgent agent("127.0.0.1", 161, TableAgent(table));
        FRows.clear();
        EXPECT_TRUE(Run(TQueryCommand::Walk, "1.3.6.1.4.1.8072", "tarnel", version));
        EXPECT_EQ(OIDsOf(FRows), listed);
        EXPECT_TRUE(Outcome().ends_with(". 127.0.0.1 returned " + listed.back() +
                                        ", which cannot be asked for: an arc is past 4294967295"))
            << Outcome();
        EXPECT_EQ(agent.Requests().size(), version == TSnmpVersion::V1 ? listed.size() : size_t{1});
    }
}

// ---- the bulk size follows the agent ----

namespace {

// A column of count objects, each value of valueSize octets.
std::vector<RawBinding> Column(int count, size_t valueSize = 1) {
    std::vector<RawBinding> column;
    for (int i = 1; i <= count; ++i)
        column.push_back(OctetsBinding("1.3.6.1.2.1.4.20.1.2." + std::to_string(i),
                                       std::string(valueSize, 'v')));
    return column;
}
const char* const ColumnOid = "1.3.6.1.2.1.4.20.1.2";

std::vector<int64_t> Repeated(std::vector<int64_t> first, int64_t count, size_t times) {
    first.insert(first.end(), times, count);
    return first;
}

} // namespace

// max-repetitions as the agent read them: quick full replies double the
// count up to 500; a short reply while the column goes on is the agent's cap;
// a slow reply, one that would not fit the buffer twice, or a fixed size keep
// the count.
TEST_F(QueryDriverTest, TheBulkSizeGrowsUpToTheAgentsCap) {
    struct Case {
        const char* name;
        int objects;
        size_t valueSize;
        int64_t cap;
        std::chrono::milliseconds delay;
        TQueryOptions options;
        std::vector<int64_t> asked;
    };
    const TQueryOptions automatic;
    TQueryOptions fixed40;
    fixed40.BulkSize = 40;
    TQueryOptions oneSecond;
    oneSecond.TimeoutMs = 1000;
    const Case cases[] = {
        {"no cap", 1200, 1, 0, {}, automatic, {25, 50, 100, 200, 400, 500}},
        // 275 objects, then 100 a time past the 1,200th.
        {"capped at 100", 1200, 1, 100, {}, automatic, Repeated({25, 50, 100, 200}, 100, 10)},
        {"fixed", 1200, 1, 0, {}, fixed40, Repeated({}, 40, 31)},
        {"slower than half the wait", 100, 1, 0, std::chrono::milliseconds(600), oneSecond,
         Repeated({}, 25, 5)},
        // 25 objects of 1,400 octets: twice as many would pass 64 KB.
        {"large values", 60, 1400, 0, {}, automatic, {25, 25, 25}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeAgent agent(
            "127.0.0.1", 161,
            Scripted(CappedAt(c.cap, TableAgent(Column(c.objects, c.valueSize))), c.delay));
        FRows.clear();
        FOptions = c.options;
        EXPECT_TRUE(Run2c(TQueryCommand::Walk, ColumnOid));
        EXPECT_EQ(FRows.size(), static_cast<size_t>(c.objects));
        EXPECT_EQ(RepetitionsAsked(agent), c.asked);
        EXPECT_TRUE(Outcome().starts_with(FormatThousands(c.objects, ",") + " objects in"))
            << Outcome();
        EXPECT_EQ(Outcome().find("lowered"), std::string::npos) << Outcome();
    }
}

// A request without answer is asked again with half the count, at each
// timeout down to 1; only then do the retries count, and then the Walk ends.
// Version 1 and Get requests are sent again as they were.
TEST_F(QueryDriverTest, TimeoutsHalveTheBulkSizeBeforeTheRetriesCount) {
    struct Case {
        const char* name;
        TSnmpVersion version;
        TQueryCommand command;
        std::vector<size_t> silent;
        int32_t retries;
        int32_t bulkSize;
        std::vector<int64_t> asked; // for a bulk Walk
        size_t requests;
        const char* outcome; // the start of the status text
    };
    const std::vector<size_t> always = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    const Case cases[] = {
        {"one timeout",
         TSnmpVersion::V2c,
         TQueryCommand::Walk,
         {0},
         0,
         TBulkSize::Automatic,
         Repeated({25}, 12, 6),
         7,
         "60 objects in"},
        {"no answer at all",
         TSnmpVersion::V2c,
         TQueryCommand::Walk,
         always,
         1,
         TBulkSize::Automatic,
         {25, 12, 6, 3, 1, 1},
         6,
         "No answer from 127.0.0.1 within 1 s"},
        {"a fixed size is only retried",
         TSnmpVersion::V2c,
         TQueryCommand::Walk,
         always,
         1,
         2,
         {2, 2},
         2,
         "No answer from 127.0.0.1 within 1 s"},
        {"a Get retried",
         TSnmpVersion::V2c,
         TQueryCommand::Get,
         {0},
         1,
         TBulkSize::Automatic,
         {},
         2,
         "1 object"},
        {"a version 1 Walk retried",
         TSnmpVersion::V1,
         TQueryCommand::Walk,
         {0, 3},
         1,
         TBulkSize::Automatic,
         {},
         63,
         "60 objects in"},
        {"retries used up",
         TSnmpVersion::V1,
         TQueryCommand::Get,
         {0, 1},
         1,
         TBulkSize::Automatic,
         {},
         2,
         "No answer from 127.0.0.1 within 1 s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeAgent agent("127.0.0.1", 161, Scripted(TableAgent(Column(60)), {}, c.silent));
        FRows.clear();
        FOptions = TQueryOptions{1000, c.retries, c.bulkSize};
        Run(c.command, c.command == TQueryCommand::Get ? "1.3.6.1.2.1.4.20.1.2.1" : ColumnOid,
            "tarnel", c.version);
        EXPECT_TRUE(Outcome().starts_with(c.outcome)) << Outcome();
        EXPECT_EQ(agent.RequestCount(), c.requests);
        if (c.version == TSnmpVersion::V2c && c.command == TQueryCommand::Walk) {
            EXPECT_EQ(RepetitionsAsked(agent), c.asked);
            if (c.bulkSize == TBulkSize::Automatic) {
                EXPECT_NE(
                    Outcome().find(", bulk size lowered to " + std::to_string(c.asked.back())),
                    std::string::npos)
                    << Outcome();
            }
        }
    }
}

// An agent that takes 0.3 s an object and answers one request at a time:
// 25 objects take longer than the wait, 12 too once the abandoned request is
// done, 6 fit. Its late replies come in meanwhile and are dropped.
TEST_F(QueryDriverTest, TheSlowAgentIsWalkedInFullWithTheDefaults) {
    const std::vector<RawBinding> column = Column(20);
    FakeAgent agent("127.0.0.1", 161,
                    SlowAgent(TableAgent(column), std::chrono::milliseconds(300)));
    FOptions = TQueryOptions{};
    EXPECT_TRUE(Run2c(TQueryCommand::Walk, ColumnOid));
    std::vector<std::string> expected;
    for (const RawBinding& binding : column)
        expected.push_back(binding.oid);
    EXPECT_EQ(OIDsOf(FRows), expected);
    EXPECT_EQ(RepetitionsAsked(agent), (std::vector<int64_t>{25, 12, 6, 6, 6, 6}));
    EXPECT_TRUE(Outcome().starts_with("20 objects in")) << Outcome();
    EXPECT_TRUE(Outcome().ends_with(", bulk size lowered to 6")) << Outcome();
}

// The next request is out before the rows of a reply are built, in both
// versions: each reply's rows arrive with the next request already at the
// agent.
TEST_F(QueryDriverTest, TheNextRequestGoesOutBeforeTheRowsAreBuilt) {
    for (const TSnmpVersion version : {TSnmpVersion::V1, TSnmpVersion::V2c}) {
        SCOPED_TRACE(VersionRow(version).Text);
        FakeAgent agent("127.0.0.1", 161, TableAgent(Column(5 * 25 + 3)));
        std::vector<bool> nextWasOut;
        FObserver.OnRowsAdded = [&] {
            nextWasOut.push_back(
                agent.WaitForRequests(nextWasOut.size() + 2, std::chrono::milliseconds(500)));
        };
        FRows.clear();
        EXPECT_TRUE(Run(TQueryCommand::Walk, ColumnOid, "tarnel", version));
        FObserver.OnRowsAdded = nullptr;
        EXPECT_EQ(FRows.size(), 5u * 25 + 3);
        // The last rows may come from the reply that ended the Walk.
        ASSERT_GT(nextWasOut.size(), 1u);
        nextWasOut.pop_back();
        EXPECT_EQ(nextWasOut, std::vector<bool>(nextWasOut.size(), true));
    }
}

// With a settled count, the next request goes out from a reply's octets
// before its parse: exactly the requests the parse would send, none after a
// reply that ends the Walk, however it ends.
TEST_F(QueryDriverTest, ASettledBulkWalkSendsOnlyTheRequestsItNeeds) {
    const auto at = [](int i) { return std::string(ColumnOid) + "." + std::to_string(i); };
    MessageFields v2c;
    v2c.version = Version2cField;
    const auto reply = [&](std::vector<RawBinding> bindings, int64_t errorStatus = 0) {
        MessageFields fields = v2c;
        fields.errorStatus = errorStatus;
        return std::vector<FakeReply>{FromAgent(BuildMessage(fields, bindings))};
    };
    const std::vector<RawBinding> first = {IntegerBinding(at(1), 1), IntegerBinding(at(2), 2),
                                           IntegerBinding(at(3), 3)};
    struct Case {
        const char* name;
        std::vector<RawBinding> second; // the reply to the second request
        int64_t errorStatus;
        size_t rows;
        std::vector<std::string> asked; // by each request the agent had
    };
    const Case cases[] = {
        {"goes on", {IntegerBinding(at(4), 4), IntegerBinding(at(5), 5), IntegerBinding(at(6), 6)}, 0, 6,
         {ColumnOid, at(3), at(6)}},
        {"endOfMibView", {IntegerBinding(at(4), 4), ExceptionBinding(at(5), EndOfMibViewTag)}, 0, 4,
         {ColumnOid, at(3)}},
        {"leaves the column", {IntegerBinding(at(4), 4), IntegerBinding("1.3.6.1.2.1.4.20.1.3.1", 1)}, 0, 4,
         {ColumnOid, at(3)}},
        {"goes back", {IntegerBinding(at(4), 4), IntegerBinding(at(2), 2)}, 0, 4, {ColumnOid, at(3)}},
        {"cannot be asked for", {IntegerBinding(at(4), 4), IntegerBinding(at(0) + "4294967296", 1)}, 0, 5,
         {ColumnOid, at(3)}},
        {"genErr", {NullBinding(at(3))}, 5, 3, {ColumnOid, at(3)}},
    };
    TQueryOptions fixed;
    fixed.BulkSize = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeScript script = {reply(first), reply(c.second, c.errorStatus),
                             reply({ExceptionBinding(at(6), EndOfMibViewTag)})};
        FakeAgent agent("127.0.0.1", 161, std::move(script));
        FRows.clear();
        FOptions = fixed;
        Run2c(TQueryCommand::Walk, ColumnOid);
        EXPECT_EQ(FRows.size(), c.rows);
        // A request sent ahead arrives while the Walk ends: give it the time.
        agent.WaitForRequests(c.asked.size() + 1, std::chrono::milliseconds(100));
        std::vector<std::string> asked;
        for (const ParsedMessage& request : ParsedRequests(agent)) {
            asked.push_back(request.bindings.at(0).oid);
            EXPECT_EQ(request.fields.errorIndex, 3);
        }
        EXPECT_EQ(asked, c.asked);
    }
}

// ---- version 3 ----

namespace {

const UsmUser V3Users[] = {
    {"plainuser", TSecurityLevel::NoAuthNoPriv, TAuthProtocol::None, "", TPrivProtocol::None, ""},
    {"shauser", TSecurityLevel::AuthNoPriv, TAuthProtocol::Sha1, "SHA", TPrivProtocol::None, ""},
    {"desuser", TSecurityLevel::AuthPriv, TAuthProtocol::Md5, "MD5", TPrivProtocol::Des, "DES"},
    {"aesuser", TSecurityLevel::AuthPriv, TAuthProtocol::Sha256, "SHA-256", TPrivProtocol::Aes128,
     "AES"},
};

SnmpdOptions V3Agent() {
    SnmpdOptions options;
    options.extraConfigLines = CreateUserLines(V3Users);
    return options;
}

std::vector<std::string> V3ToolArgs(const char* tool, const UsmUser& user, const char* oid) {
    std::vector<std::string> args = {tool};
    const std::vector<std::string> login = UserToolArgs(user);
    args.insert(args.end(), login.begin(), login.end());
    args.insert(args.end(), {"-On", "-Ox", "-Oe", "-r0", "-t2", "-m", "", "-M", "/dev/null"});
    if (std::string_view(tool) == "snmpbulkwalk") args.push_back("-Cr25");
    args.insert(args.end(), {"127.0.0.1", oid});
    return args;
}

} // namespace

// As users of each level and a few protocols: a Get of sysName.0 and a Walk
// of the whole tree give what snmpget -v3 and snmpbulkwalk -v3 print.
TEST_F(QueryDriverTest, Version3GivesWhatTheToolsPrintAsTheSameUser) {
    SnmpdProcess agent(V3Agent());
    const char* const sysName = "1.3.6.1.2.1.1.5.0";
    for (const UsmUser& user : V3Users) {
        SCOPED_TRACE(user.name);
        FCredentials = CredentialsOf(user);
        FRows.clear();
        EXPECT_TRUE(Run(TQueryCommand::Get, sysName));
        const auto get = ParseToolOutput(RunTool(V3ToolArgs("snmpget", user, sysName)));
        ASSERT_EQ(get.size(), 1u);
        ASSERT_EQ(FRows.size(), 1u);
        EXPECT_EQ(FRows[0].SubItem(1), get[0].oid);
        EXPECT_EQ(FRows[0].SubItem(3), ToEngineValue(get[0]).value);

        FRows.clear();
        EXPECT_TRUE(Run(TQueryCommand::Walk, ""));
        const std::vector<std::string> expected =
            WithoutTheAsker(ToolOIDs(V3ToolArgs("snmpbulkwalk", user, "1.3.6.1")));
        ASSERT_GT(expected.size(), 100u);
        ExpectSameOIDs(WithoutTheAsker(OIDsOf(FRows)), expected, Outcome());
    }
}

// A Report ends the command: its text in the status bar and in the failure
// the window shows. Without an answer, authPriv names the likely cause.
TEST_F(QueryDriverTest, Version3ReportsAndSilenceSayWhatHappened) {
    SnmpdProcess agent(V3Agent());
    TUsmCredentials alice = CredentialsOf(V3Users[1]);
    alice.UserName = "alice";
    FCredentials = alice;
    try {
        Run(TQueryCommand::Get, SysDescr);
        ADD_FAILURE() << "a Report was taken for an answer";
    } catch (const ESnmpV3Report& report) {
        EXPECT_STREQ(report.what(), "127.0.0.1 has no user \"alice\"");
        FObserver.Ends = 0;
    }
    EXPECT_EQ(FObserver.Outcome.End, TQueryEnd::Failed);
    EXPECT_EQ(Outcome(), "127.0.0.1 has no user \"alice\"");

    // snmpd drops what it cannot decrypt.
    TUsmCredentials wrongPrivacy = CredentialsOf(V3Users[3]);
    wrongPrivacy.PrivPassphrase = "not the privacy key";
    FCredentials = wrongPrivacy;
    FOptions = TQueryOptions{1000, 0, TBulkSize::Automatic};
    EXPECT_FALSE(Run(TQueryCommand::Get, SysDescr));
    EXPECT_EQ(
        Outcome(),
        "No answer from 127.0.0.1 within 1 s: the privacy passphrase or protocol may be wrong");
}
