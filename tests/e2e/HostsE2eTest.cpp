// SPDX-License-Identifier: GPL-3.0-or-later
// The SNMP client asks agents by every host text the host box takes: IPv6
// addresses, names and ports other than 161. Against net-snmp's snmpd on both
// families (compared with what snmpget and snmpwalk print), and against bare
// peers for the replies a real agent does not send. Every case runs in a
// private network namespace.

#include "snmp/SnmpClient.h"
#include "support/Process.h"
#include "support/SnmpPackets.h"
#include "support/SnmpdProcess.h"
#include "support/ToolOutput.h"
#include "support/UdpPeer.h"

#include <gtest/gtest.h>
#include <thread>

using namespace testsupport;

namespace {

// One request as the Get and Walk commands make it: the query reset (so it
// takes the client's Host text) and sent to the default port 161.
bool Exchange(TSnmpClient& client, int32_t pduTag, const std::string& oid) {
    client.QueryMessage->ResetMessage();
    client.QueryMessage->PeerPort = 161;
    client.QueryMessage->AddBinding(oid, "", 4);
    client.QueryMessage->PduTag = pduTag;
    return client.ExchangeQuery();
}

std::vector<std::pair<std::string, EngineValue>> EngineWalk(TSnmpClient& client,
                                                            const std::string& base) {
    std::vector<std::pair<std::string, EngineValue>> rows;
    std::string oid = base;
    while (Exchange(client, GetNextRequestPdu, oid)) {
        oid = client.ReplyMessage->BindingOID(0);
        if (!oid.starts_with(base + ".")) break;
        rows.emplace_back(oid, EngineValue{client.ReplyMessage->BindingType(0),
                                           client.ReplyMessage->BindingValue(0)});
    }
    return rows;
}

SnmpdOptions On(const std::string& address, uint16_t port) {
    SnmpdOptions options;
    options.address = address;
    options.port = port;
    return options;
}

std::string WithPort(const std::string& host, uint16_t port) {
    return host + ":" + std::to_string(port);
}

} // namespace

TEST(HostsRealAgent, GetAndWalkByEveryKindOfHostTextGiveWhatTheToolsPrint) {
    SnmpdProcess ipv6(On("::1", 1161));
    SnmpdProcess ipv4(On("127.0.0.1", 1161));
    const struct {
        const char* host;
        const char* toolAgent;
        const char* address;
    } cases[] = {
        {"[::1]:1161", "udp6:[::1]:1161", "::1"},
        {"127.0.0.1:1161", "udp:127.0.0.1:1161", "127.0.0.1"},
        {"localhost:1161", "udp:127.0.0.1:1161", "127.0.0.1"},
    };
    const std::string base = "1.3.6.1.2.1.1";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        TSnmpClient client;
        client.ReceiveTimeout = 2000;
        client.Host = c.host;
        client.SetActive(true);

        const std::vector<ToolBinding> get =
            ParseToolOutput(RunTool(SnmpToolArgs("snmpget", c.toolAgent, {base + ".1.0"})));
        ASSERT_EQ(get.size(), 1u);
        ASSERT_TRUE(Exchange(client, GetRequestPdu, base + ".1.0"));
        EXPECT_EQ(client.ReplyMessage->BindingValue(0), ToEngineValue(get[0]).value);
        EXPECT_EQ(client.ReplyMessage->BindingValue(0), SnmpdConfigTexts::SysDescr);
        EXPECT_EQ(client.QueryMessage->PeerHost, c.address);
        EXPECT_EQ(client.QueryMessage->PeerPort, 1161);

        const std::vector<ToolBinding> walk =
            ParseToolOutput(RunTool(SnmpToolArgs("snmpwalk", c.toolAgent, {base})));
        const auto engine = EngineWalk(client, base);
        ASSERT_GT(walk.size(), 5u);
        ASSERT_EQ(engine.size(), walk.size());
        for (size_t i = 0; i < walk.size(); ++i) {
            const EngineValue expected = ToEngineValue(walk[i]);
            EXPECT_EQ(engine[i].first, walk[i].oid);
            EXPECT_EQ(engine[i].second.type, expected.type) << walk[i].oid;
            constexpr int32_t TimeTicks = 67; // sysUpTime moves between the two walks
            if (expected.type != TimeTicks) {
                EXPECT_EQ(engine[i].second.value, expected.value) << walk[i].oid;
            }
        }
    }
}

// The request-id a reply must echo; 0 when the datagram is no request.
static int64_t RequestIdOf(const PeerDatagram& request) {
    const auto parsed = ParseMessage(request.octets);
    return parsed ? parsed->fields.requestId : 0;
}

// Replies from the agent's address on another port, from its port on another
// family (an IPv4 datagram reaches the IPv6 socket as a mapped address), and
// from the same address and port in another zone are all dropped; the
// agent's own reply that follows is taken.
TEST(HostsFakeAgent, OnlyTheReplyFromTheAddressPortAndZoneAskedIsTaken) {
    SetUpLinkLocalTwins();
    UdpPeer agent("fe80::1%lo");
    UdpPeer otherZone("fe80::1%v0", agent.Port());
    UdpPeer otherPort("fe80::1%lo");
    UdpPeer otherFamily("127.0.0.1", agent.Port());
    TSnmpClient client;
    client.Host = WithPort("[fe80::1%lo]", agent.Port());
    bool answered = false;
    std::thread exchange([&] { answered = Exchange(client, GetRequestPdu, "1.3.6.1.2.1.1.5.0"); });
    const PeerDatagram request = agent.Receive();
    // Every reply carries the request's id, so only the sender tells them apart.
    const int64_t requestId = RequestIdOf(request);
    const auto reply = [requestId](const char* text) {
        return BuildGetResponse({OctetsBinding("1.3.6.1.2.1.1.5.0", text)}, 0, 0, requestId);
    };
    if (!request.address.empty()) {
        otherZone.SendTo("fe80::1%v0", request.port, reply("zone"));
        otherPort.SendTo(request.address, request.port, reply("port"));
        otherFamily.SendTo("127.0.0.1", request.port, reply("family"));
        agent.SendTo(request.address, request.port, reply("agent"));
    }
    exchange.join();
    ASSERT_EQ(request.address, "fe80::1%lo");
    ASSERT_TRUE(answered);
    EXPECT_EQ(client.ReplyMessage->BindingValue(0), "agent");
    EXPECT_EQ(client.QueryMessage->PeerHost, "fe80::1%lo");
    EXPECT_EQ(client.QueryMessage->PeerPort, agent.Port());
}

TEST(HostsFakeAgent, ABareIpv6AddressGoesToTheDefaultPort) {
    UdpPeer agent("::1", 161);
    TSnmpClient client;
    client.Host = "::1";
    bool answered = false;
    std::thread exchange([&] { answered = Exchange(client, GetRequestPdu, "1.3.6.1.2.1.1.5.0"); });
    const PeerDatagram request = agent.Receive();
    if (!request.address.empty())
        agent.SendTo(request.address, request.port,
                     BuildGetResponse({OctetsBinding("1.3.6.1.2.1.1.5.0", "on 161")}, 0, 0,
                                      RequestIdOf(request)));
    exchange.join();
    EXPECT_EQ(ParseMessage(request.octets).has_value(), true);
    ASSERT_TRUE(answered);
    EXPECT_EQ(client.ReplyMessage->BindingValue(0), "on 161");
}

TEST(HostsFakeAgent, NoListenerOnIpv6GivesFalseAtOnce) {
    const uint16_t unused = UdpPeer("::1").Port();
    TSnmpClient client;
    client.Host = WithPort("[::1]", unused);
    EXPECT_FALSE(Exchange(client, GetRequestPdu, "1.3.6.1.2.1.1.5.0"));
}

// The error leaves the exchange before anything is sent: the agent, on the
// port each text would fall back to, first hears of the correct request
// that follows.
TEST(HostsFakeAgent, AMalformedHostLeavesTheExchangeWithItsErrorAndSendsNothing) {
    UdpPeer ipv4("127.0.0.1", 161);
    UdpPeer ipv6("::1", 161);
    const struct {
        const char* host;
        const char* message;
    } cases[] = {
        {"[::1", R"(Invalid host "[::1": missing "]")"},
        {"127.0.0.1:", R"(Invalid port "" in "127.0.0.1:": a port is a number from 1 to 65535)"},
        {"127.0.0.1:99999",
         R"(Invalid port "99999" in "127.0.0.1:99999": a port is a number from 1 to 65535)"},
    };
    TSnmpClient client;
    client.ReceiveTimeout = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        client.Host = c.host;
        try {
            Exchange(client, GetRequestPdu, "1.3.6.1.2.1.1.5.0");
            ADD_FAILURE() << "no error";
        } catch (const EInvalidHost& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
    const std::string correct = "1.3.6.1.2.1.1.6.0";
    for (const char* host : {"127.0.0.1", "::1"}) {
        client.Host = host;
        EXPECT_FALSE(Exchange(client, GetRequestPdu, correct));
    }
    for (UdpPeer* agent : {&ipv4, &ipv6}) {
        const auto first = ParseMessage(agent->Receive().octets);
        ASSERT_TRUE(first.has_value());
        EXPECT_EQ(first->bindings.at(0).oid, correct);
    }
}
