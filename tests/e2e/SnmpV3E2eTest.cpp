// SPDX-License-Identifier: GPL-3.0-or-later
// Version 3 end to end: TSnmpV3Session against net-snmp's snmpd with one user
// per protocol and level, compared with snmpget -v3 and snmpbulkwalk -v3 as
// the same user; Reports from snmpd and from a scripted agent that signs its
// own replies; forged, replayed and foreign replies dropped.

#include "core/BerTypes.h"
#include "snmp/Asn1Util.h"
#include "snmp/SnmpClient.h"
#include "snmp/SnmpV3Session.h"
#include "support/FakeAgent.h"
#include "support/Process.h"
#include "support/SnmpPackets.h"
#include "support/SnmpdProcess.h"
#include "support/ToolOutput.h"
#include "support/UsmUsers.h"

#include <gtest/gtest.h>
#include <thread>

using namespace std::chrono_literals;
using namespace testsupport;

namespace {

// Requests in nearly all tests ask for this OID, and the scripted Response() names it in its
// binding too.
const std::string SysName = "1.3.6.1.2.1.1.5.0";

// Each row gives the protocols twice, as the enum for the session and as the spelling for
// net-snmp. Tests pick rows by position (0 is plainuser, 2 shauser, 8 aesuser), so a new row
// belongs at the end. The AES-192 and AES-256 rows with MD5 or SHA have digests of 16 or 20 octets
// for keys of 24 or 32, so the key must be extended, once in each of the two ways; sha512aesuser
// has 64 octets and needs no extension.
const UsmUser Users[] = {
    {"plainuser", TSecurityLevel::NoAuthNoPriv, TAuthProtocol::None, "", TPrivProtocol::None, ""},
    {"md5user", TSecurityLevel::AuthNoPriv, TAuthProtocol::Md5, "MD5", TPrivProtocol::None, ""},
    {"shauser", TSecurityLevel::AuthNoPriv, TAuthProtocol::Sha1, "SHA", TPrivProtocol::None, ""},
    {"sha224user", TSecurityLevel::AuthNoPriv, TAuthProtocol::Sha224, "SHA-224",
     TPrivProtocol::None, ""},
    {"sha256user", TSecurityLevel::AuthNoPriv, TAuthProtocol::Sha256, "SHA-256",
     TPrivProtocol::None, ""},
    {"sha384user", TSecurityLevel::AuthNoPriv, TAuthProtocol::Sha384, "SHA-384",
     TPrivProtocol::None, ""},
    {"sha512user", TSecurityLevel::AuthNoPriv, TAuthProtocol::Sha512, "SHA-512",
     TPrivProtocol::None, ""},
    {"desuser", TSecurityLevel::AuthPriv, TAuthProtocol::Sha1, "SHA", TPrivProtocol::Des, "DES"},
    {"aesuser", TSecurityLevel::AuthPriv, TAuthProtocol::Sha256, "SHA-256", TPrivProtocol::Aes128,
     "AES"},
    {"aes192user", TSecurityLevel::AuthPriv, TAuthProtocol::Md5, "MD5", TPrivProtocol::Aes192,
     "AES192"},
    {"aes256user", TSecurityLevel::AuthPriv, TAuthProtocol::Sha1, "SHA", TPrivProtocol::Aes256,
     "AES256"},
    {"aes192cuser", TSecurityLevel::AuthPriv, TAuthProtocol::Md5, "MD5", TPrivProtocol::Aes192C,
     "AES192C"},
    {"aes256cuser", TSecurityLevel::AuthPriv, TAuthProtocol::Sha1, "SHA", TPrivProtocol::Aes256C,
     "AES256C"},
    {"sha512aesuser", TSecurityLevel::AuthPriv, TAuthProtocol::Sha512, "SHA-512",
     TPrivProtocol::Aes256, "AES256"},
};

std::vector<std::string> AgentUsers() {
    // One group of lines per row of Users, so a user added there is known to snmpd without a
    // change here.
    std::vector<std::string> lines = CreateUserLines(Users);
    // A user the agent serves only with privacy.
    lines.push_back("createUser privonly SHA \"privonly auth key\" AES \"privonly priv key\"");
    // createUser alone grants no access. This line grants reading, but from the priv level up,
    // which is what makes the authNoPriv request in the too-low-level test fail with an error
    // status.
    lines.push_back("rouser privonly priv");
    return lines;
}

// Builds the command line in the order the tools expect: program, login options, output and timing
// options, host, then OIDs.
std::vector<std::string> ToolArgs(const std::string& tool, const UsmUser& user,
                                  const std::vector<std::string>& oids) {
    std::vector<std::string> args = {tool};
    const std::vector<std::string> login = UserToolArgs(user);
    args.insert(args.end(), login.begin(), login.end());
    // Numeric OIDs, strings in hex and enums as numbers keep the output independent of loaded MIBs
    // and let octets that are not printable come through. No retries and a timeout of 2 s make a
    // missing answer show up quickly.
    args.insert(args.end(), {"-On", "-Ox", "-Oe", "-r0", "-t2"});
    // The same 25 repetitions that Exchange() asks for in a GetBulk, so tool and session walk in
    // equal steps.
    if (tool == "snmpbulkwalk") args.push_back("-Cr25");
    args.push_back("127.0.0.1");
    args.insert(args.end(), oids.begin(), oids.end());
    return args;
}

// Sends one request with a single binding and returns the session's verdict. False covers both
// silence and an error status, as the privacy test shows, and a Report arrives as ESnmpV3Report,
// which passes through to the caller.
bool Exchange(TSnmpV3Session& session, TSnmpClient& client, int32_t pduTag, const std::string& oid,
              int32_t port = 161) {
    // Client is reused from request to request, so the message is reset before the new peer,
    // binding and PDU type are filled in.
    client.QueryMessage->ResetMessage();
    client.QueryMessage->PeerHost = "127.0.0.1";
    client.QueryMessage->PeerPort = port;
    // Type 4 with empty text is an empty OCTET STRING, a placeholder value, since a reading
    // request carries no value of its own.
    client.QueryMessage->AddBinding(oid, "", 4);
    client.QueryMessage->PduTag = pduTag;
    // Non-repeaters 0 and 25 repetitions: the single binding is stepped through up to 25 times in
    // one reply.
    if (pduTag == GetBulkRequestPdu) client.QueryMessage->MakeGetBulk(0, 25);
    return session.Exchange(client);
}

using TRows = std::vector<std::pair<std::string, EngineValue>>;

bool InSubtree(const std::string& oid, const std::string& base) {
    return oid.size() > base.size() && oid.compare(0, base.size(), base) == 0 &&
           oid[base.size()] == '.';
}

// A GetBulk walk of 25 repetitions, ending past the subtree or at the end of
// the view, which the tool prints as its last row.
TRows BulkWalk(TSnmpV3Session& session, TSnmpClient& client, const std::string& base) {
    TRows rows;
    std::string oid = base;
    for (;;) {
        // A failed request ends the walk with the rows so far. No error is raised here; the caller
        // finds the shortfall when it compares the row count with the tool's.
        if (!Exchange(session, client, GetBulkRequestPdu, oid)) return rows;
        const TSnmpMessage& reply = *client.ReplyMessage;
        // Without this an empty reply would leave the OID unchanged and repeat the same request
        // without end, or call back() on an empty list in the first turn.
        if (reply.BindingCount() == 0) return rows;
        for (int i = 0; i < reply.BindingCount(); ++i) {
            if (!InSubtree(reply.BindingOID(i), base)) return rows;
            rows.push_back({reply.BindingOID(i), {reply.BindingType(i), reply.BindingValue(i)}});
            // 0x82 is endOfMibView. The row is stored before the return because the tool's output
            // has a row for it as well.
            if (reply.BindingType(i) == 0x82) return rows;
        }
        // The next request starts from the last OID received, so the replies join without gap or
        // overlap.
        oid = rows.back().first;
    }
}

// Counters, clocks, caches that expire and what the agent's own reads move
// are compared by OID and type only.
bool IsVolatile(const std::string& oid, int32_t type) {
    // Types 65, 67 and 70 are Counter32, TimeTicks and Counter64. The prefixes catch moving values
    // of other types, for instance snmpEngineTime under 1.3.6.1.6.3.10.2.1.3, which is a plain
    // INTEGER that grows by one each second.
    return type == 65 || type == 67 || type == 70 || oid.starts_with("1.3.6.1.2.1.25.") ||
           oid.starts_with("1.3.6.1.6.3.10.2.1.3") || oid.starts_with("1.3.6.1.4.1.2021.") ||
           oid.starts_with("1.3.6.1.2.1.88.") || oid.starts_with("1.3.6.1.4.1.8072.1.5.3.");
}

// Takes both lists by value because it erases rows from them. A failed ASSERT leaves only this
// function, so the caller's loop goes on with the next user.
void ExpectWhatTheToolPrinted(TRows engine, std::vector<ToolBinding> tool,
                              const std::string& user) {
    // Both lists lose the same kind of rows before they are counted; filtering only one side would
    // shift the pairs that are compared by index below.
    std::erase_if(engine, [](const auto& row) { return ListsTheAsker(row.first); });
    std::erase_if(tool, [](const ToolBinding& row) { return ListsTheAsker(row.oid); });
    // Equal sizes are a precondition of the loop, which uses the tool's index on the engine's
    // rows.
    ASSERT_EQ(engine.size(), tool.size()) << user;
    for (size_t i = 0; i < tool.size(); ++i) {
        ASSERT_EQ(engine[i].first, tool[i].oid) << user;
        // The load averages as floats in Opaque: moving values, type only.
        if (tool[i].type == "Opaque") {
            EXPECT_EQ(engine[i].second.type, TagOpaque) << tool[i].oid;
            // Must come before ToEngineValue(), which throws std::invalid_argument for the type
            // Opaque.
            continue;
        }
        const EngineValue expected = ToEngineValue(tool[i]);
        EXPECT_EQ(engine[i].second.type, expected.type) << tool[i].oid;
        if (!IsVolatile(tool[i].oid, expected.type)) {
            EXPECT_EQ(engine[i].second.value, expected.value) << tool[i].oid << " " << user;
        }
    }
}

SnmpdOptions V3AgentOptions() {
    SnmpdOptions options;
    options.extraConfigLines = AgentUsers();
    return options;
}

// GoogleTest builds a new fixture for each test, so each one gets its own snmpd and a session that
// has learnt no engine yet; the round trip counts rely on that. Agent is declared first and
// therefore runs before the client exists and stops after it is gone.
class SnmpV3AgentTest : public ::testing::Test {
protected:
    SnmpdProcess Agent{V3AgentOptions()};
    TSnmpClient Client;
    TSnmpV3Session Session;
};

// Every user, protocol and key extension: a Get of sysName.0 and a walk of
// the whole tree equal the tools' as the same user.
TEST_F(SnmpV3AgentTest, GetAndBulkWalkEqualTheToolsForEveryUser) {
    for (const UsmUser& user : Users) {
        // One session serves all users in turn, so this also checks that changed credentials take
        // effect and that nothing from the previous user's keys is used.
        Session.Credentials = CredentialsOf(user);
        ASSERT_TRUE(Exchange(Session, Client, GetRequestPdu, SysName)) << user.name;
        const auto get = ParseToolOutput(RunTool(ToolArgs("snmpget", user, {SysName})));
        // Guards get[0] below: a tool that printed nothing would otherwise be read out of bounds.
        ASSERT_EQ(get.size(), 1u) << user.name;
        EXPECT_EQ((EngineValue{Client.ReplyMessage->BindingType(0),
                               Client.ReplyMessage->BindingValue(0)}),
                  ToEngineValue(get[0]))
            << user.name;
        const TRows rows = BulkWalk(Session, Client, "1.3.6.1");
        // The tool walks after the session has finished, so values may move in between.
        // IsVolatile() lists those for which only OID and type must agree.
        const auto walk = ParseToolOutput(RunTool(ToolArgs("snmpbulkwalk", user, {"1.3.6.1"})));
        // Two empty or very short walks would also be equal; this makes sure there was a real tree
        // to compare.
        EXPECT_GT(walk.size(), 100u) << user.name;
        ExpectWhatTheToolPrinted(rows, walk, user.name);
    }
}

// The first contact discovers the engine in one more round trip, as snmpget
// does; later requests go straight out with the learnt engine and keys.
TEST_F(SnmpV3AgentTest, FirstContactTakesTwoRoundTripsAndLaterOnesOne) {
    // aesuser works at authPriv, so both the authentication and the privacy key have to be in
    // place after the discovery.
    Session.Credentials = CredentialsOf(Users[8]);
    ASSERT_TRUE(Exchange(Session, Client, GetRequestPdu, SysName));
    // One message for the discovery and one for the request itself.
    EXPECT_EQ(Session.SentByLastExchange(), 2);
    ASSERT_TRUE(Exchange(Session, Client, GetNextRequestPdu, SysName));
    EXPECT_EQ(Session.SentByLastExchange(), 1);
}

TEST_F(SnmpV3AgentTest, ReportsFromTheAgentGiveTheirTexts) {
    struct TCase {
        TUsmCredentials credentials;
        std::string text;
    };
    // A user name snmpd does not know, with otherwise valid settings.
    TUsmCredentials unknown = CredentialsOf(Users[2]);
    unknown.UserName = "alice";
    TUsmCredentials wrongAuth = CredentialsOf(Users[2]);
    wrongAuth.AuthPassphrase = "not the passphrase";
    TUsmCredentials wrongHash = CredentialsOf(Users[2]);
    // The passphrase is right but hashed with MD5 where snmpd expects SHA, so the digest does not
    // match, and the text is the same as for a wrong passphrase.
    wrongHash.Auth = TAuthProtocol::Md5;
    // plainuser has no keys in the agent, so asking at authPriv is answered with the unsupported
    // level and not with a wrong digest. The passphrases here only need to be long enough to be
    // sent.
    TUsmCredentials noKeys = CredentialsOf(Users[0]);
    noKeys.Level = TSecurityLevel::AuthPriv;
    noKeys.Auth = TAuthProtocol::Sha1;
    noKeys.AuthPassphrase = "whatever it is";
    noKeys.Priv = TPrivProtocol::Aes128;
    noKeys.PrivPassphrase = "whatever it is";
    unknown.Level = TSecurityLevel::AuthNoPriv;
    const TCase cases[] = {
        {unknown, "127.0.0.1 has no user \"alice\""},
        {wrongAuth,
         "127.0.0.1 rejected the authentication: wrong authentication passphrase or protocol"},
        {wrongHash,
         "127.0.0.1 rejected the authentication: wrong authentication passphrase or protocol"},
        {noKeys, "127.0.0.1 does not allow security level authPriv for user \"plainuser\""},
    };
    // The cases share one session on purpose: each must get its own text whatever the case before
    // it left behind.
    for (const TCase& c : cases) {
        Session.Credentials = c.credentials;
        try {
            Exchange(Session, Client, GetRequestPdu, SysName);
            // Reached only when Exchange() returns instead of throwing, so a missing Report cannot
            // pass unnoticed.
            ADD_FAILURE() << "no Report for " << c.text;
        } catch (const ESnmpV3Report& report) {
            EXPECT_EQ(report.Message(), c.text);
        }
    }
}

// snmpd drops what it cannot decrypt; a level below the user's gets
// authorizationError as the error status.
TEST_F(SnmpV3AgentTest, WrongPrivacyIsSilenceAndTooLowALevelIsAnErrorStatus) {
    // In milliseconds. The first exchange is meant to run into the timeout, so a short one keeps
    // the test quick.
    Client.ReceiveTimeout = 500;
    TUsmCredentials wrongPriv = CredentialsOf(Users[8]);
    wrongPriv.PrivPassphrase = "not the privacy key";
    Session.Credentials = wrongPriv;
    EXPECT_FALSE(Exchange(Session, Client, GetRequestPdu, SysName));
    // Exchange() also returns false for an error status; the empty packet shows that here nothing
    // was received.
    EXPECT_TRUE(Client.ReplyMessage->Packet.empty());
    // Checks the wording on its own, with 5000 ms shown as 5 s; the numbers do not come from the
    // exchange above.
    EXPECT_EQ(
        NoAnswerText("127.0.0.1", 5000, TSecurityLevel::AuthPriv),
        "No answer from 127.0.0.1 within 5 s: the privacy passphrase or protocol may be wrong");

    // The right user and authentication passphrase, but no privacy, for the user that AgentUsers()
    // admits only with priv.
    TUsmCredentials low;
    low.UserName = "privonly";
    low.Level = TSecurityLevel::AuthNoPriv;
    low.Auth = TAuthProtocol::Sha1;
    low.AuthPassphrase = "privonly auth key";
    Session.Credentials = low;
    // False although a reply came: the error status read below is what sets this case apart from
    // the silence above.
    EXPECT_FALSE(Exchange(Session, Client, GetRequestPdu, SysName));
    EXPECT_EQ(Client.ReplyMessage->ErrorCode, 16); // authorizationError
}

// An agent that comes back with another engine ID is rediscovered once.
TEST(SnmpV3EngineTest, ANewEngineIdIsRediscoveredOnce) {
    // Client and session outlive both agents, so the second exchange starts out with the engine
    // and keys learnt from the first.
    TSnmpClient client;
    TSnmpV3Session session;
    session.Credentials = CredentialsOf(Users[2]);
    {
        // The inner block ends this agent before the next one starts, as both are reached on port
        // 161.
        SnmpdProcess agent{V3AgentOptions()};
        ASSERT_TRUE(Exchange(session, client, GetRequestPdu, SysName));
    }
    SnmpdProcess agent{V3AgentOptions()};
    ASSERT_TRUE(Exchange(session, client, GetRequestPdu, SysName));
    EXPECT_EQ(session.SentByLastExchange(), 3); // the request, discovery, the request again
}

// ---- a scripted agent that speaks version 3 with keys of its own ----------

const std::string FakeEngine = HexToOctets("80001f8880aabbccddeeff0011");
// Another well-formed engine ID, for Reports that do not come from the engine the session has
// discovered.
const std::string OtherEngine = HexToOctets("80001f8880112233445566778899");
// Shared by Alice() and Reply(): a signature verifies only while both derive their key from the
// same passphrase.
const char* FakePassphrase = "fake agent passphrase";

// A Report PDU with request-id, error status and error index 0 and one binding, the given counter
// with the value 1. The session tells the kind of Report from this OID.
std::string Report(const std::string& oid) {
    const std::string binding = EncodeBerItem(EncodeBerItem(OidTextToBer(oid), TagOid) +
                                                  EncodeBerItem(EncodeBerUnsigned(1), TagCounter),
                                              TagSequence);
    return EncodeBerItem(EncodeBerItem(EncodeBerSigned(0), TagInteger) +
                             EncodeBerItem(EncodeBerSigned(0), TagInteger) +
                             EncodeBerItem(EncodeBerSigned(0), TagInteger) +
                             EncodeBerItem(binding, TagSequence),
                         ReportPdu);
}

// The request-id is the caller's choice, so that a test can also answer with one that does not
// belong to the request.
std::string Response(int32_t requestId, const std::string& value) {
    const std::string binding = EncodeBerItem(EncodeBerItem(OidTextToBer(SysName), TagOid) +
                                                  EncodeBerItem(value, TagOctetString),
                                              TagSequence);
    return EncodeBerItem(EncodeBerItem(EncodeBerSigned(requestId), TagInteger) +
                             EncodeBerItem(EncodeBerSigned(0), TagInteger) +
                             EncodeBerItem(EncodeBerSigned(0), TagInteger) +
                             EncodeBerItem(binding, TagSequence),
                         GetResponsePdu);
}

// The defaults describe a reply the session accepts; each test changes only the part that should
// get it refused. forge has an effect only together with sign.
struct TFakeReplyOptions {
    bool sign = true;
    std::string engine = FakeEngine;
    int32_t boots = 3;
    bool forge = false;
};

// No digest and no auth flag, as for discovery, where the two sides share no engine ID yet.
TFakeReplyOptions Unsigned(std::string engine = FakeEngine) {
    return {false, std::move(engine), 3, false};
}

// A reply to request in authNoPriv as user "alice" with SHA.
std::string Reply(const TParsedV3Message& request, const std::string& pdu,
                  const TFakeReplyOptions& options = {}) {
    TSnmpV3Message reply;
    // The message ID is that of the request given, so a reply that is dropped is dropped for its
    // other fields. A stored reply keeps the ID of its own request.
    reply.MessageId = request.Message.MessageId;
    reply.Flags = options.sign ? FlagAuth : 0;
    reply.Usm = {options.engine, options.boots, 1000, "alice", {}, {}};
    // The digest is computed over the whole message with 12 zero octets in its place. They must be
    // there before the message is built, so that lengths and offset are already final.
    reply.Usm.AuthParameters.assign(options.sign ? 12 : 0, '\0');
    reply.ScopedPdu = BuildScopedPdu({options.engine, "", pdu});
    TBuiltV3Message built = BuildV3Message(reply);
    if (options.sign) {
        // Localised to FakeEngine whatever engine the options name, since this is the one the
        // session learns in discovery.
        const TSecretOctets key = LocalisedKey(TAuthProtocol::Sha1, FakePassphrase, FakeEngine);
        std::string digest = AuthDigest(TAuthProtocol::Sha1, key.View(), built.Octets);
        // Flips a single bit, so the forged reply has the right length and form and only the
        // comparison of the digest can reject it.
        if (options.forge) digest[0] = static_cast<char>(digest[0] ^ 1);
        // Replaces 12 octets by 12, so no BER length around them changes.
        built.Octets.replace(built.AuthParametersOffset, 12, digest);
    }
    return built.Octets;
}

// Needs a scoped PDU in the clear, which holds for Alice() at authNoPriv. A PDU without a readable
// request-id counts as 0.
int32_t RequestIdOf(const TParsedV3Message& request) {
    return PduRequestId(ParseScopedPdu(request.Message.ScopedPdu)->Pdu).value_or(0);
}

// Answers discovery with its engine and anything else with script's replies.
FakeAgent ScriptedV3Agent(std::function<std::vector<FakeReply>(const TParsedV3Message&)> script) {
    // Port 0 lets the system pick a free one, so tests must ask the agent for Port(). The script
    // is captured by value and lives as long as the agent; what the script itself refers to must
    // outlive it too.
    return FakeAgent("127.0.0.1", 0, FakeScriptFunction([script](const std::string& octets) {
                         const auto request = ParseV3Message(octets);
                         if (!request) return std::vector<FakeReply>{};
                         // An empty engine ID marks a discovery request. The answer is an unsigned
                         // unknownEngineIDs Report whose header carries FakeEngine, boots 3 and
                         // time 1000. The script does not see this request, but the agent counts
                         // it.
                         if (request->Message.Usm.EngineId.empty())
                             return std::vector<FakeReply>{KeepingRequestId(FromAgent(
                                 Reply(*request, Report("1.3.6.1.6.3.15.1.1.4.0"), Unsigned())))};
                         std::vector<FakeReply> replies = script(*request);
                         // The request-ids written by the script must reach the session unchanged:
                         // Reports use 0, one trap uses id + 1, and an altered octet would also
                         // break the signature.
                         for (FakeReply& reply : replies)
                             reply = KeepingRequestId(std::move(reply));
                         return replies;
                     }));
}

// Name, hash and passphrase match what Reply() signs with; change them together.
TUsmCredentials Alice() {
    TUsmCredentials alice;
    alice.UserName = "alice";
    alice.Level = TSecurityLevel::AuthNoPriv;
    alice.Auth = TAuthProtocol::Sha1;
    alice.AuthPassphrase = FakePassphrase;
    return alice;
}

TEST(SnmpV3FakeAgentTest, RepeatedReportsGiveTheirTexts) {
    struct TCase {
        std::string oid;
        bool sign;
        std::string text;
        size_t requests; // discovery included
    };
    // The counts show how often the session tries again. notInTimeWindow gives discovery, request
    // and one repeat, 3 in all. unknownEngineIDs gives discovery and request twice, 4 in all. The
    // other Reports end the exchange after discovery and one request.
    const TCase cases[] = {
        {"1.3.6.1.6.3.15.1.1.2.0", true,
         "127.0.0.1 answered notInTimeWindow again: its clock or boots are out of the window", 3},
        {"1.3.6.1.6.3.15.1.1.4.0", false,
         "127.0.0.1 answered unknownEngineIDs again: the engine ID does not match", 4},
        {"1.3.6.1.6.3.15.1.1.6.0", false,
         "127.0.0.1 could not decrypt the request: wrong privacy passphrase or protocol", 2},
        {"1.3.6.1.6.3.11.2.1.3.0", false, "127.0.0.1 answered unknownPDUHandlers", 2},
        {"1.3.6.1.6.3.12.1.5.0", true, "127.0.0.1 answered unknownContexts", 2},
    };
    for (const TCase& c : cases) {
        // A new agent and session for each case, so the counter starts at 0 and discovery is part
        // of each count.
        FakeAgent agent = ScriptedV3Agent([&](const TParsedV3Message& request) {
            return std::vector<FakeReply>{FromAgent(
                Reply(request, Report(c.oid), c.sign ? TFakeReplyOptions{} : Unsigned()))};
        });
        TSnmpClient client;
        TSnmpV3Session session;
        session.Credentials = Alice();
        try {
            Exchange(session, client, GetRequestPdu, SysName, agent.Port());
            ADD_FAILURE() << "no Report for " << c.oid;
        } catch (const ESnmpV3Report& report) {
            EXPECT_EQ(report.Message(), c.text);
        }
        EXPECT_EQ(agent.RequestCount(), c.requests) << c.oid;
    }
}

// Forged digests, replies of an earlier request, unsigned answers to a signed
// request, stale clocks and another engine's Reports are dropped like
// foreign datagrams: the genuine reply after them is the one taken.
TEST(SnmpV3FakeAgentTest, ForgedReplayedAndForeignRepliesAreDropped) {
    // Declared before the agent, whose script holds a reference to it, so it is destroyed after
    // the agent.
    std::string earlierReply;
    FakeAgent agent = ScriptedV3Agent([&](const TParsedV3Message& request) {
        const int32_t id = RequestIdOf(request);
        // The traps are sent without delay and each breaks one rule: a changed digest, no
        // signature, boots 2 where discovery gave 3, a Report from another engine, an unsigned
        // notInTimeWindow Report, and a wrong request-id.
        std::vector<FakeReply> replies = {
            FromAgent(Reply(request, Response(id, "forged"),
                            TFakeReplyOptions{true, FakeEngine, 3, true})),
            FromAgent(Reply(request, Response(id, "unsigned"), Unsigned())),
            FromAgent(Reply(request, Response(id, "stale"),
                            TFakeReplyOptions{true, FakeEngine, 2, false})),
            FromAgent(Reply(request, Report("1.3.6.1.6.3.15.1.1.5.0"), Unsigned(OtherEngine))),
            FromAgent(Reply(request, Report("1.3.6.1.6.3.15.1.1.2.0"), Unsigned())),
            FromAgent(Reply(request, Response(id + 1, "another request"))),
        };
        // Empty in the first round. In the second it holds the first round's genuine reply,
        // correctly signed but with the IDs of a request already answered.
        if (!earlierReply.empty()) replies.push_back(FromAgent(earlierReply));
        earlierReply = Reply(request, Response(id, "genuine"));
        // The delay of 30 ms puts the genuine reply behind all the traps, so the session has to
        // pass over each of them first.
        replies.push_back(FromAgent(earlierReply, 30ms));
        return replies;
    });
    TSnmpClient client;
    TSnmpV3Session session;
    session.Credentials = Alice();
    // The first reply sets the clock; the second exchange meets the replay.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(Exchange(session, client, GetRequestPdu, SysName, agent.Port())) << round;
        // The response traps carry texts of their own, so a wrong one taken shows up by name; a
        // Report taken by mistake would throw or cause another request.
        EXPECT_EQ(client.ReplyMessage->BindingValue(0), "genuine");
    }
    // One discovery and two requests: no trap made the session send again or rediscover the
    // engine.
    EXPECT_EQ(agent.RequestCount(), 3u);
}

TEST(SnmpV3FakeAgentTest, ShortPassphrasesAreRefusedBeforeSending) {
    // An empty script answers nothing but still counts what arrives, which is all this test needs.
    FakeAgent agent("127.0.0.1", 0, FakeScript{});
    TSnmpClient client;
    TSnmpV3Session session;
    session.Credentials = Alice();
    // Seven characters, one below the minimum of eight.
    session.Credentials.AuthPassphrase = "seven77";
    EXPECT_THROW(Exchange(session, client, GetRequestPdu, SysName, agent.Port()), ESnmpV3Report);
    // Back to a valid authentication passphrase, so that only the short privacy passphrase can
    // cause the second refusal.
    session.Credentials = Alice();
    session.Credentials.Level = TSecurityLevel::AuthPriv;
    session.Credentials.Priv = TPrivProtocol::Aes128;
    session.Credentials.PrivPassphrase = "short";
    EXPECT_THROW(Exchange(session, client, GetRequestPdu, SysName, agent.Port()), ESnmpV3Report);
    // Gives a datagram sent by mistake time to arrive; a count taken at once could be 0 merely for
    // being early.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(agent.RequestCount(), 0u);
}

} // namespace
