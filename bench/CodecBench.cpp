// SPDX-License-Identifier: GPL-3.0-or-later
// The message codec beside net-snmp's library: encoding the GetNextRequest a
// Walk sends for every object, and parsing GetResponse datagrams captured
// from snmpd, with the cost of copying the same octets once as the floor.
//
// Both sides are checked before anything is timed: the encoders must produce
// the same octets, and the parsers the same header and the same bindings.

#include "BenchSupport.h"
#include "snmp/SnmpClient.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>
#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>
#include <string>
#include <vector>

namespace {

const char* const Community = "tarnel";
// A column instance deep in the interface table: the kind of OID a Walk asks
// for most of the time.
const char* const WalkedOid = "1.3.6.1.2.1.2.2.1.10.1";

// The captured replies, by file name in the replies directory.
const char* const ReplyNames[] = {"integer", "string", "oid",       "ipaddress",
                                  "counter", "gauge",  "timeticks", "twenty"};

struct TCapturedReply {
    std::string Name;
    std::string Octets;
};

std::vector<TCapturedReply> LoadReplies() {
    const std::string dir = DirectoryFromEnvironment("TOLVANE_BENCH_REPLIES", "replies");
    std::vector<TCapturedReply> replies;
    for (const char* name : ReplyNames)
        replies.push_back({name, OctetsFromHex(ReadWholeFile(dir + "/" + name + ".hex"))});
    return replies;
}

std::string HexText(const std::string& octets) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (unsigned char c : octets) {
        text += digits[c >> 4];
        text += digits[c & 15];
        text += ' ';
    }
    return text;
}

// A version 1 session that is never opened: net-snmp builds and parses
// through it without any transport.
netsnmp_session MakePeerSession() {
    netsnmp_session session;
    snmp_sess_init(&session);
    session.version = SNMP_VERSION_1;
    session.community = reinterpret_cast<u_char*>(const_cast<char*>(Community));
    session.community_len = std::strlen(Community);
    return session;
}

std::vector<oid> OidArcs(const std::string& text) {
    std::vector<oid> arcs;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t dot = text.find('.', start);
        const std::string arc =
            text.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        arcs.push_back(std::strtoul(arc.c_str(), nullptr, 10));
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return arcs;
}

std::string OidText(const oid* arcs, size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        if (i) text += '.';
        text += std::to_string(arcs[i]);
    }
    return text;
}

// Our side of one GetNext step, as the Walk does it for each object: reset the
// query, give it the one binding with an empty OCTET STRING, build it.
class TTolvaneEncoder {
public:
    TTolvaneEncoder() { FClient.SetCommunity(Community); }
    std::string Encode(const std::string& oidText) {
        TSnmpMessage& query = *FClient.QueryMessage;
        query.ResetMessage();
        query.PeerPort = 161;
        query.AddBinding(oidText, "", 4);
        query.PduTag = GetNextRequestPdu;
        return query.BuildPacket();
    }

private:
    TSnmpClient FClient;
};

// net-snmp's side of the same step, as its walker does it: a fresh PDU with
// the one variable, built into the session's packet buffer. The request-id is
// set to 0 as ours is, so that the two messages are the same octets.
class TPeerEncoder {
public:
    TPeerEncoder()
        : FSession(MakePeerSession()), FBuffer(static_cast<u_char*>(std::malloc(2048))) {}
    ~TPeerEncoder() { std::free(FBuffer); }
    TPeerEncoder(const TPeerEncoder&) = delete;
    TPeerEncoder& operator=(const TPeerEncoder&) = delete;

    // Returns a view of the built message inside the buffer; its length in length.
    const u_char* Encode(const std::vector<oid>& name, size_t& length) {
        netsnmp_pdu* pdu = snmp_pdu_create(SNMP_MSG_GETNEXT);
        // The send path fills in the version from the session before it builds.
        pdu->version = SNMP_VERSION_1;
        pdu->reqid = 0;
        snmp_pdu_add_variable(pdu, name.data(), name.size(), ASN_OCTET_STR, "", 0);
        size_t bufferLength = FBufferLength;
        size_t offset = 0;
        const int rc = snmp_build(&FBuffer, &bufferLength, &offset, &FSession, pdu);
        snmp_free_pdu(pdu);
        FBufferLength = bufferLength;
        if (rc != 0) {
            length = 0;
            return nullptr;
        }
        length = offset;
        const bool reverse =
            netsnmp_ds_get_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_REVERSE_ENCODE);
        return reverse ? FBuffer + FBufferLength - offset : FBuffer;
    }

    const char* LastError() const { return snmp_api_errstring(FSession.s_snmp_errno); }

private:
    netsnmp_session FSession;
    u_char* FBuffer;
    size_t FBufferLength = 2048;
};

void CheckEncodersAgree() {
    TTolvaneEncoder ours;
    TPeerEncoder peer;
    const std::string built = ours.Encode(WalkedOid);
    size_t length = 0;
    const u_char* theirs = peer.Encode(OidArcs(WalkedOid), length);
    if (!theirs)
        FailCheck(std::string("net-snmp could not build the GetNextRequest: ") + peer.LastError());
    const std::string theirOctets(reinterpret_cast<const char*>(theirs), length);
    if (built != theirOctets)
        FailCheck("the GetNextRequests differ:\n  ours     " + HexText(built) + "\n  net-snmp " +
                  HexText(theirOctets));
}

void BM_EncodeTolvane(benchmark::State& state) {
    TTolvaneEncoder encoder;
    const std::string oidText = WalkedOid;
    for (auto _ : state) {
        std::string packet = encoder.Encode(oidText);
        benchmark::DoNotOptimize(packet.data());
    }
}

void BM_EncodePeer(benchmark::State& state) {
    TPeerEncoder encoder;
    const std::vector<oid> name = OidArcs(WalkedOid);
    for (auto _ : state) {
        size_t length = 0;
        const u_char* packet = encoder.Encode(name, length);
        benchmark::DoNotOptimize(packet);
    }
}

// One binding as either side understood it, in our value-text form.
struct TParsedBinding {
    std::string Oid;
    int32_t Type = 0;
    std::string Value;
    bool operator==(const TParsedBinding&) const = default;
};

std::vector<TParsedBinding> OurBindings(const TSnmpMessage& message) {
    std::vector<TParsedBinding> bindings;
    for (int i = 0; i < message.BindingCount(); ++i)
        bindings.push_back(
            {message.BindingOID(i), message.BindingType(i), message.BindingValue(i)});
    return bindings;
}

std::string PeerValueText(const netsnmp_variable_list* var) {
    switch (var->type) {
    case ASN_INTEGER:
        return std::to_string(static_cast<int32_t>(*var->val.integer));
    case ASN_COUNTER:
    case ASN_GAUGE:
    case ASN_TIMETICKS:
        return std::to_string(static_cast<uint32_t>(*var->val.integer));
    case ASN_OBJECT_ID:
        return OidText(var->val.objid, var->val_len / sizeof(oid));
    case ASN_IPADDRESS: {
        std::string text;
        for (size_t i = 0; i < var->val_len; ++i) {
            if (i) text += '.';
            text += std::to_string(var->val.string[i]);
        }
        return text;
    }
    case ASN_OCTET_STR:
    case ASN_OPAQUE: {
        // Our value text leaves zero octets out; compare the rest.
        std::string text;
        for (size_t i = 0; i < var->val_len; ++i)
            if (var->val.string[i] != 0) text += static_cast<char>(var->val.string[i]);
        return text;
    }
    default:
        return "";
    }
}

void CheckParsersAgree(const TCapturedReply& reply) {
    TSnmpClient client;
    client.SetCommunity(Community);
    TSnmpMessage& message = *client.ReplyMessage;
    message.ResetMessage();
    message.ParsePacket(reply.Octets);

    netsnmp_session session = MakePeerSession();
    netsnmp_pdu* pdu = static_cast<netsnmp_pdu*>(std::calloc(1, sizeof(netsnmp_pdu)));
    std::vector<u_char> data(reply.Octets.begin(), reply.Octets.end());
    if (snmp_parse(nullptr, &session, pdu, data.data(), data.size()) != 0)
        FailCheck("net-snmp could not parse the " + reply.Name + " reply");

    std::vector<TParsedBinding> theirs;
    for (const netsnmp_variable_list* var = pdu->variables; var; var = var->next_variable)
        theirs.push_back({OidText(var->name, var->name_length), var->type, PeerValueText(var)});
    const std::string theirCommunity(reinterpret_cast<const char*>(pdu->community),
                                     pdu->community_len);
    const bool sameHeader = message.PduTag == pdu->command && message.RequestNumber == pdu->reqid &&
                            message.ErrorCode == pdu->errstat &&
                            message.ErrorPosition == pdu->errindex &&
                            message.CommunityName == theirCommunity;
    const int theirCount = static_cast<int>(theirs.size());
    const bool sameBindings = OurBindings(message) == theirs;
    snmp_free_pdu(pdu);
    if (!sameHeader) FailCheck("the " + reply.Name + " reply's header was read differently");
    if (!sameBindings)
        FailCheck("the " + reply.Name + " reply's bindings were read differently (" +
                  std::to_string(message.BindingCount()) + " against " +
                  std::to_string(theirCount) + ")");
    if (theirCount == 0) FailCheck("the " + reply.Name + " reply holds no binding");
}

void BM_ParseTolvane(benchmark::State& state, const TCapturedReply* reply) {
    TSnmpClient client;
    client.SetCommunity(Community);
    TSnmpMessage& message = *client.ReplyMessage;
    for (auto _ : state) {
        // The client resets the reply before it parses each datagram.
        message.ResetMessage();
        message.ParsePacket(reply->Octets);
        benchmark::DoNotOptimize(message.BindingValues.data());
    }
}

void BM_ParsePeer(benchmark::State& state, const TCapturedReply* reply) {
    netsnmp_session session = MakePeerSession();
    std::vector<u_char> data(reply->Octets.begin(), reply->Octets.end());
    for (auto _ : state) {
        // As net-snmp's own receive path does: a zeroed PDU, parsed, freed.
        netsnmp_pdu* pdu = static_cast<netsnmp_pdu*>(std::calloc(1, sizeof(netsnmp_pdu)));
        benchmark::DoNotOptimize(snmp_parse(nullptr, &session, pdu, data.data(), data.size()));
        snmp_free_pdu(pdu);
    }
}

// The floor: taking the datagram's octets into a string of our own once.
void BM_ParseCopyFloor(benchmark::State& state, const TCapturedReply* reply) {
    for (auto _ : state) {
        std::string copy(reply->Octets);
        benchmark::DoNotOptimize(copy.data());
    }
}

} // namespace

int main(int argc, char** argv) {
    // Both sides work on numbers only: no MIB module is needed, and the
    // library's state and configuration stay out of the system's folders.
    setenv("MIBS", "", 1);
    std::string stateDir =
        DirectoryFromEnvironment("TOLVANE_BENCH_SCRATCH", "/tmp") + "/netsnmp-state.XXXXXX";
    if (!mkdtemp(stateDir.data())) FailCheck("cannot make a folder for net-snmp's state");
    setenv("SNMP_PERSISTENT_DIR", stateDir.c_str(), 1);
    setenv("SNMPCONFPATH", stateDir.c_str(), 1);
    init_snmp("tolvane-bench");

    static const std::vector<TCapturedReply> replies = LoadReplies();
    CheckEncodersAgree();
    for (const TCapturedReply& reply : replies)
        CheckParsersAgree(reply);

    benchmark::RegisterBenchmark("encode/tolvane", BM_EncodeTolvane);
    benchmark::RegisterBenchmark("encode/netsnmp", BM_EncodePeer);
    for (const TCapturedReply& reply : replies) {
        benchmark::RegisterBenchmark(("parse_" + reply.Name + "/tolvane").c_str(), BM_ParseTolvane,
                                     &reply);
        benchmark::RegisterBenchmark(("parse_" + reply.Name + "/netsnmp").c_str(), BM_ParsePeer,
                                     &reply);
        benchmark::RegisterBenchmark(("parse_" + reply.Name + "/copy").c_str(), BM_ParseCopyFloor,
                                     &reply);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
