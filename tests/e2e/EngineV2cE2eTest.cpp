// SPDX-License-Identifier: GPL-3.0-or-later
// Version 2c through the engine: TSnmpClient exchanges with net-snmp's snmpd
// (compared with what snmpget, snmpbulkget and snmpbulkwalk print), the
// requests' octets beside the ones net-snmp's tools send, and the fake agent
// for replies a real agent does not give on demand.

#include "core/BerTypes.h"
#include "snmp/SnmpClient.h"
#include "support/FakeAgent.h"
#include "support/Process.h"
#include "support/SnmpPackets.h"
#include "support/SnmpdProcess.h"
#include "support/ToolOutput.h"
#include "support/UdpPeer.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace testsupport;

namespace {

const char* const SysDescr = "1.3.6.1.2.1.1.1.0";
const char* const IfHCInOctets = "1.3.6.1.2.1.31.1.1.1.6";
// Beyond every object snmpd has: a GetNext or GetBulk from here finds nothing.
const char* const PastTheLastObject = "1.3.6.2";

// Fills the query as the Get and Walk commands do, in the version given.
void FillQuery(TSnmpClient& client, int32_t version, int32_t pduTag,
               const std::vector<std::string>& oids, int32_t port) {
    TSnmpMessage& query = *client.QueryMessage;
    query.ResetMessage();
    query.SnmpVersion = version;
    query.PeerPort = port;
    for (const std::string& oid : oids)
        query.AddBinding(oid, "", TagOctetString);
    query.PduTag = pduTag;
}

bool Get(TSnmpClient& client, const std::vector<std::string>& oids, int32_t port = 161) {
    FillQuery(client, SnmpVersion2c, GetRequestPdu, oids, port);
    return client.ExchangeQuery();
}

bool GetBulk(TSnmpClient& client, const std::string& oid, int32_t maxRepetitions,
             int32_t port = 161) {
    FillQuery(client, SnmpVersion2c, GetBulkRequestPdu, {oid}, port);
    client.QueryMessage->MakeGetBulk(0, maxRepetitions);
    return client.ExchangeQuery();
}

struct EngineBinding {
    std::string oid;
    EngineValue value;
    bool operator==(const EngineBinding&) const = default;
};

void PrintTo(const EngineBinding& b, std::ostream* os) {
    *os << b.oid << " = " << b.value.type << ": " << OctetsToHex(b.value.value);
}

std::vector<EngineBinding> ReplyBindings(const TSnmpClient& client) {
    std::vector<EngineBinding> bindings;
    const TSnmpMessage& reply = *client.ReplyMessage;
    for (int i = 0; i < reply.BindingCount(); ++i)
        bindings.push_back({reply.BindingOID(i), {reply.BindingType(i), reply.BindingValue(i)}});
    return bindings;
}

std::vector<EngineBinding> EngineBindingsOf(const std::vector<ToolBinding>& tool) {
    std::vector<EngineBinding> bindings;
    for (const ToolBinding& binding : tool)
        bindings.push_back({binding.oid, ToEngineValue(binding)});
    return bindings;
}

std::vector<ToolBinding> Tool(const std::string& tool, const std::vector<std::string>& oids) {
    return ParseToolOutput(RunTool(SnmpToolArgs(tool, "127.0.0.1", oids, "tarnel", "2c")));
}

// A bulk Walk of a subtree through the engine, the way net-snmp's
// snmpbulkwalk goes: GetBulk from the last OID until the subtree or the view
// ends.
std::vector<EngineBinding> BulkWalk(TSnmpClient& client, const std::string& base,
                                    int32_t maxRepetitions = 25) {
    std::vector<EngineBinding> rows;
    std::string oid = base;
    const std::string prefix = base.empty() ? "" : base + ".";
    for (;;) {
        if (!GetBulk(client, oid, maxRepetitions)) {
            ADD_FAILURE() << "GetBulk failed after " << oid;
            return rows;
        }
        const std::vector<EngineBinding> reply = ReplyBindings(client);
        if (reply.empty()) return rows;
        for (const EngineBinding& binding : reply) {
            if (binding.value.type == TagEndOfMibView || !binding.oid.starts_with(prefix))
                return rows;
            rows.push_back(binding);
        }
        oid = reply.back().oid;
    }
}

class RealAgentV2c : public ::testing::Test {
protected:
    RealAgentV2c() : Agent(WithVethInterface()) {
        Client.Host = "127.0.0.1";
        Client.ReceiveTimeout = 2000;
        Client.SetActive(true);
    }

    static SnmpdOptions WithVethInterface() {
        SnmpdOptions options;
        options.vethHardwareAddress = ZeroOctetHardwareAddress;
        return options;
    }

    void ExpectVersion2cReply() {
        EXPECT_EQ(Client.ReplyMessage->SnmpVersion, SnmpVersion2c);
        EXPECT_EQ(Client.ReplyMessage->PduTag, GetResponsePdu);
        EXPECT_EQ(Client.ReplyMessage->ErrorCode, 0);
        EXPECT_EQ(Client.QueryMessage->PeerHost, "127.0.0.1");
    }

    SnmpdProcess Agent;
    TSnmpClient Client;
};

TEST_F(RealAgentV2c, GetGivesWhatSnmpgetPrints) {
    const std::vector<std::string> oids = {
        SysDescr,
        "1.3.6.1.2.1.1.2.0",     // sysObjectID
        "1.3.6.1.2.1.1.4.0",     // sysContact
        "1.3.6.1.2.1.1.5.0",     // sysName
        "1.3.6.1.2.1.1.6.0",     // sysLocation
        "1.3.6.1.2.1.1.7.0",     // sysServices
        "1.3.6.1.2.1.2.2.1.2.1", // ifDescr.1
        "1.3.6.1.2.1.2.2.1.3.1", // ifType.1
        "1.3.6.1.2.1.2.2.1.5.1", // ifSpeed.1, Gauge
        "1.3.6.1.2.1.4.20.1.3.127.0.0.1", // ipAdEntNetMask, IpAddress
        "1.3.6.1.2.1.11.29.0",            // snmpOutTraps, Counter (stays 0)
    };
    const std::vector<EngineBinding> expected = EngineBindingsOf(Tool("snmpget", oids));
    ASSERT_EQ(expected.size(), oids.size()) << Agent.Log();
    // One request with every binding, and each on its own.
    ASSERT_TRUE(Get(Client, oids));
    ExpectVersion2cReply();
    EXPECT_EQ(ReplyBindings(Client), expected);
    for (size_t i = 0; i < oids.size(); ++i) {
        ASSERT_TRUE(Get(Client, {oids[i]}));
        EXPECT_EQ(ReplyBindings(Client), std::vector<EngineBinding>{expected[i]});
    }
}

// A missing object is a binding of its own, and the request succeeds: the
// other bindings of the same request keep their values.
TEST_F(RealAgentV2c, MissingObjectsGiveTheirExceptions) {
    const std::vector<std::string> oids = {
        "1.3.6.1.2.1.1.99.0", // no such object under system
        "1.3.6.1.2.1.1.1.99", // sysDescr has only instance 0
        SysDescr,
    };
    const std::vector<EngineBinding> expected = EngineBindingsOf(Tool("snmpget", oids));
    ASSERT_TRUE(Get(Client, oids));
    ExpectVersion2cReply();
    const std::vector<EngineBinding> bindings = ReplyBindings(Client);
    EXPECT_EQ(bindings, expected);
    ASSERT_EQ(bindings.size(), 3u);
    EXPECT_EQ(bindings[0].value, (EngineValue{TagNoSuchObject, ""}));
    EXPECT_EQ(bindings[1].value, (EngineValue{TagNoSuchInstance, ""}));
}

TEST_F(RealAgentV2c, AGetBulkPastTheLastObjectEndsInEndOfMibView) {
    ASSERT_TRUE(GetBulk(Client, PastTheLastObject, 3));
    ExpectVersion2cReply();
    const std::vector<EngineBinding> bindings = ReplyBindings(Client);
    ASSERT_FALSE(bindings.empty());
    for (const EngineBinding& binding : bindings)
        EXPECT_EQ(binding.value, (EngineValue{TagEndOfMibView, ""})) << binding.oid;

    // And a bulk Walk of the whole tree comes to the same end, in rising order.
    const std::vector<EngineBinding> tree = BulkWalk(Client, "");
    EXPECT_GT(tree.size(), 500u);
    ASSERT_TRUE(GetBulk(Client, tree.back().oid, 1));
    ASSERT_EQ(Client.ReplyMessage->BindingCount(), 1);
    EXPECT_EQ(Client.ReplyMessage->BindingType(0), TagEndOfMibView);
}

TEST_F(RealAgentV2c, BulkWalksOfSubtreesGiveWhatSnmpbulkwalkPrints) {
    // Subtrees whose values stay put while the test runs.
    for (const char* subtree : {"1.3.6.1.2.1.1", "1.3.6.1.2.1.2.2.1.2", "1.3.6.1.2.1.2.2.1.6",
                                "1.3.6.1.2.1.4.20", "1.3.6.1.2.1.31.1.1.1.1"}) {
        SCOPED_TRACE(subtree);
        std::vector<EngineBinding> expected =
            EngineBindingsOf(Tool("snmpbulkwalk", {"-Cr25", subtree}));
        std::vector<EngineBinding> walked = BulkWalk(Client, subtree);
        // sysUpTime moves; its OID and type must still agree.
        for (auto* rows : {&expected, &walked})
            for (EngineBinding& row : *rows)
                if (row.value.type == TagTimeTicks) row.value.value.clear();
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(walked, expected);
    }
}

// ifHCInOctets, a Counter64 of ifXTable: the engine's reading of each
// interface lies between two readings by the tool, one before and one after.
TEST_F(RealAgentV2c, Counter64ColumnOfIfXTable) {
    const std::vector<ToolBinding> before = Tool("snmpbulkwalk", {"-Cr25", IfHCInOctets});
    const std::vector<EngineBinding> walked = BulkWalk(Client, IfHCInOctets);
    const std::vector<ToolBinding> after = Tool("snmpbulkwalk", {"-Cr25", IfHCInOctets});
    ASSERT_GE(walked.size(), 2u) << "lo and v0";
    ASSERT_EQ(before.size(), walked.size());
    ASSERT_EQ(after.size(), walked.size());
    for (size_t i = 0; i < walked.size(); ++i) {
        SCOPED_TRACE(walked[i].oid);
        EXPECT_EQ(walked[i].oid, before[i].oid);
        EXPECT_EQ(walked[i].value.type, TagCounter64);
        EXPECT_EQ(ToEngineValue(before[i]).type, TagCounter64);
        const unsigned long long low = std::stoull(ToEngineValue(before[i]).value);
        const unsigned long long seen = std::stoull(walked[i].value.value);
        const unsigned long long high = std::stoull(ToEngineValue(after[i]).value);
        EXPECT_LE(low, seen);
        EXPECT_LE(seen, high);
    }
}

// ---- requests as octets -------------------------------------------------------

// The request that reaches a bare socket from the engine, and from a
// net-snmp tool given the same OID: the fields both must agree on.
struct RequestFields {
    int64_t version = -1;
    std::string community;
    int pduTag = 0;
    int64_t errorStatusOrNonRepeaters = -1;
    int64_t errorIndexOrMaxRepetitions = -1;
    std::vector<std::string> oids;
    bool operator==(const RequestFields&) const = default;
};

void PrintTo(const RequestFields& f, std::ostream* os) {
    *os << "version " << f.version << " community " << f.community << " pdu " << f.pduTag << " "
        << f.errorStatusOrNonRepeaters << "/" << f.errorIndexOrMaxRepetitions;
    for (const std::string& oid : f.oids)
        *os << " " << oid;
}

RequestFields FieldsOf(const PeerDatagram& datagram) {
    const auto parsed = ParseMessage(datagram.octets);
    if (!parsed) {
        ADD_FAILURE() << "not a message: " << OctetsToHex(datagram.octets);
        return {};
    }
    RequestFields fields{parsed->fields.version, parsed->fields.community, parsed->fields.pduTag,
                         parsed->fields.errorStatus, parsed->fields.errorIndex, {}};
    for (const RawBinding& binding : parsed->bindings)
        fields.oids.push_back(binding.oid);
    return fields;
}

TEST(RequestOctets, AgreeWithWhatNetSnmpsToolsSend) {
    RequirePrivateNetworkNamespace("request capture");
    struct Case {
        const char* name;
        std::vector<std::string> toolArgs; // after the tool's name
        int32_t version;
        int32_t pduTag;
        int32_t maxRepetitions;
    };
    const Case cases[] = {
        {"snmpget", {"-v1"}, SnmpVersion1, GetRequestPdu, 0},
        {"snmpgetnext", {"-v1"}, SnmpVersion1, GetNextRequestPdu, 0},
        {"snmpget", {"-v2c"}, SnmpVersion2c, GetRequestPdu, 0},
        {"snmpgetnext", {"-v2c"}, SnmpVersion2c, GetNextRequestPdu, 0},
        {"snmpbulkget", {"-v2c", "-Cn0", "-Cr25"}, SnmpVersion2c, GetBulkRequestPdu, 25},
        {"snmpbulkget", {"-v2c", "-Cn0", "-Cr3"}, SnmpVersion2c, GetBulkRequestPdu, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.toolArgs[0]);
        UdpPeer agent("127.0.0.1");
        const std::string target = "127.0.0.1:" + std::to_string(agent.Port());
        std::vector<std::string> argv = {c.name};
        argv.insert(argv.end(), c.toolArgs.begin(), c.toolArgs.end());
        argv.insert(argv.end(), {"-c", "tarnel", "-r0", "-t1", target, SysDescr});
        RunProgram(argv, NetSnmpEnvironment()); // times out: nobody answers
        const RequestFields tool = FieldsOf(agent.Receive());

        TSnmpClient client;
        client.Host = "127.0.0.1";
        client.ReceiveTimeout = 10;
        FillQuery(client, c.version, c.pduTag, {SysDescr}, agent.Port());
        if (c.pduTag == GetBulkRequestPdu) client.QueryMessage->MakeGetBulk(0, c.maxRepetitions);
        EXPECT_FALSE(client.ExchangeQuery());
        const PeerDatagram ours = agent.Receive();
        EXPECT_EQ(FieldsOf(ours), tool);
        EXPECT_EQ(tool.version, c.version);
        EXPECT_EQ(tool.pduTag, c.pduTag);
        EXPECT_EQ(tool.errorIndexOrMaxRepetitions, c.maxRepetitions);
        // Which is what the engine built, octet for octet.
        EXPECT_EQ(ours.octets, client.QueryMessage->Packet);
    }
}

// ---- the fake agent ---------------------------------------------------------------

class FakeAgentV2c : public ::testing::Test {
protected:
    FakeAgentV2c() {
        Client.Host = "127.0.0.1";
        Client.ReceiveTimeout = 300;
        Client.SetActive(true);
    }

    TSnmpClient Client;
};

// A GetResponse the fake agent gives the request's id.
std::string Version2cReply(const std::vector<RawBinding>& bindings,
                           int64_t version = SnmpVersion2c) {
    MessageFields fields;
    fields.version = version;
    fields.requestId = FullWidthRequestId;
    return BuildMessage(fields, bindings);
}

RawBinding Exception(std::string oid, uint8_t tag) {
    return {std::move(oid), tag, ""};
}

RawBinding Counter64(std::string oid, std::string_view contentHex) {
    return {std::move(oid), 0x46, HexToOctets(contentHex)};
}

// More bindings than max-repetitions asked for, exceptions between ordinary
// values and Counter64 at its limits: every binding is read, in order.
TEST_F(FakeAgentV2c, AGetBulkReplyIsReadWhole) {
    const std::string reply = Version2cReply({
        IntegerBinding("1.3.6.1.4.1.9.1", 5),
        Exception("1.3.6.1.4.1.9.2", 0x81),
        Counter64("1.3.6.1.4.1.9.3", "00"),
        Counter64("1.3.6.1.4.1.9.4", "00 FF FF FF FF FF FF FF FF"),
        Exception("1.3.6.1.4.1.9.5", 0x80),
        Counter64("1.3.6.1.4.1.9.6", "00 80 00 00 00 00 00 00 00"),
        OctetsBinding("1.3.6.1.4.1.9.7", "after"),
        Exception("1.3.6.1.4.1.9.8", 0x82),
    });
    FakeAgent agent("127.0.0.1", 0, FakeScript{{FromAgent(reply)}});
    ASSERT_TRUE(GetBulk(Client, "1.3.6.1.4.1.9", 2, agent.Port()));
    const std::vector<EngineBinding> expected = {
        {"1.3.6.1.4.1.9.1", {TagInteger, "5"}},
        {"1.3.6.1.4.1.9.2", {TagNoSuchInstance, ""}},
        {"1.3.6.1.4.1.9.3", {TagCounter64, "0"}},
        {"1.3.6.1.4.1.9.4", {TagCounter64, "18446744073709551615"}},
        {"1.3.6.1.4.1.9.5", {TagNoSuchObject, ""}},
        {"1.3.6.1.4.1.9.6", {TagCounter64, "9223372036854775808"}},
        {"1.3.6.1.4.1.9.7", {TagOctetString, "after"}},
        {"1.3.6.1.4.1.9.8", {TagEndOfMibView, ""}},
    };
    EXPECT_EQ(ReplyBindings(Client), expected);
    // What the agent got was the GetBulk asked for.
    const auto asked = ParseMessage(agent.Requests().at(0).octets);
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->fields.version, SnmpVersion2c);
    EXPECT_EQ(asked->fields.pduTag, GetBulkRequestTag);
    EXPECT_EQ(asked->fields.errorStatus, 0);
    EXPECT_EQ(asked->fields.errorIndex, 2);
}

// Nothing is compared with the query: an agent that answers in version 1 is
// answered all the same.
TEST_F(FakeAgentV2c, AVersion1ReplyToAVersion2cRequestIsTaken) {
    const std::string reply = Version2cReply({OctetsBinding(SysDescr, "old agent")}, SnmpVersion1);
    FakeAgent agent("127.0.0.1", 0, FakeScript{{FromAgent(reply)}});
    ASSERT_TRUE(Get(Client, {SysDescr}, agent.Port()));
    EXPECT_EQ(Client.ReplyMessage->SnmpVersion, SnmpVersion1);
    EXPECT_EQ(ReplyBindings(Client), (std::vector<EngineBinding>{{SysDescr, {4, "old agent"}}}));
}

// A reply of exactly size octets, one OCTET STRING.
std::string ReplyOfSize(size_t size, int64_t version) {
    for (size_t value = size; value > 0; --value)
        if (const std::string reply =
                Version2cReply({OctetsBinding(SysDescr, std::string(value, 'a'))}, version);
            reply.size() == size)
            return reply;
    throw std::invalid_argument("no reply of that size");
}

// Version 2c takes the largest UDP datagram; version 1 keeps its 8,192 octets.
TEST_F(FakeAgentV2c, TheReceiveBufferFollowsTheQuerysVersion) {
    for (const size_t size : {size_t{8193}, size_t{LargestUdpDatagram}}) {
        const std::string reply = ReplyOfSize(size, SnmpVersion2c);
        FakeAgent agent("127.0.0.1", 0, FakeScript{{FromAgent(reply)}});
        ASSERT_TRUE(Get(Client, {SysDescr}, agent.Port())) << size;
        EXPECT_EQ(Client.BufferSize, LargestUdpDatagram);
        EXPECT_EQ(Client.ReplyMessage->Packet.size(), size);
        EXPECT_EQ(Client.ReplyMessage->BindingValue(0), ParseMessage(reply)->bindings[0].content);
    }
    FakeAgent agent("127.0.0.1", 0, FakeScript{{FromAgent(ReplyOfSize(8193, SnmpVersion1))}});
    FillQuery(Client, SnmpVersion1, GetRequestPdu, {SysDescr}, agent.Port());
    try {
        Client.ExchangeQuery();
        ADD_FAILURE() << "no socket error";
    } catch (const ESocketError& e) {
        EXPECT_EQ(e.ErrorCode, SocketErrorMessageTooLong);
    }
    EXPECT_EQ(Client.BufferSize, Version1BufferSize);
}

} // namespace
