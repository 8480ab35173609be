// SPDX-License-Identifier: GPL-3.0-or-later
#include "snmp/SnmpV3Session.h"

#include "core/BerTypes.h"
#include "snmp/Asn1Util.h"
#include "snmp/BerItem.h"
#include "snmp/SnmpClient.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <random>

namespace {

using SteadyClock = std::chrono::steady_clock;

// Carries one SNMP version 3 request at a time over a TSnmpClient's socket. Exchange takes the PDU
// out of the client's query, has Discover learn the agent's engine when it is unknown, and calls
// Send, which wraps the PDU with Datagram and waits in Await while Accept judges the agent's
// datagrams. A Report can lead to one rediscovery and one clock resynchronisation before it
// becomes an exception. FEngines and FKeys outlive the request, so later exchanges with the same
// agent reuse what was learnt; Credentials must be set before Exchange is called.
const std::string NotInTimeWindow = "1.3.6.1.6.3.15.1.1.2.0";
const std::string UnknownEngineIds = "1.3.6.1.6.3.15.1.1.4.0";

// RFC 3414 3.2 step 7b: a message more than 150 s behind the local notion of
// the engine's time is outside the window.
constexpr int32_t TimeWindow = 150;
constexpr int32_t FirstId = 0x01000000; // ids of four octets, as the client's

// How often a slow wait calls the client's WhileWaiting hook.
constexpr std::chrono::milliseconds WaitSlice{25};

std::string IntegerItem(int32_t value) {
    return EncodeBerItem(EncodeBerSigned(value), TagInteger);
}

// The PDU of a message of version 1 or 2c built by TSnmpMessage: what
// follows the version and the community.
std::string PduOf(const std::string& packet) {
    // The three calls must run in this order: each moves position on, and after the third it
    // stands on the PDU's tag, so the rest of the packet is the PDU.
    size_t position = 0;
    ReadBerItemHeader(position, packet); // the message, entered
    ReadBerItemHeader(position, packet); // version
    ReadBerItemHeader(position, packet); // community
    return packet.substr(position);
}

// A version 3 PDU in the form TSnmpMessage parses: version 2c, no community.
std::string AsVersion2cPacket(const std::string& pdu) {
    // With version 2c's field of 1 and an empty community, the octets 02 01 01 04 00 precede the
    // PDU inside the SEQUENCE.
    return EncodeBerItem(IntegerItem(SnmpVersion2c) + EncodeBerItem("", TagOctetString) + pdu,
                         TagSequence);
}

// Reads a Report through the ordinary message parser by dressing it as version 2c. A PDU that does
// not parse, or has no bindings, gives nullopt, and Accept then ignores the datagram.
std::optional<std::string> FirstBindingOid(const std::string& pdu) {
    TSnmpMessage message(nullptr);
    try {
        message.ParsePacket(AsVersion2cPacket(pdu));
    } catch (const Exception&) {
        return std::nullopt;
    }
    if (message.BindingCount() == 0) return std::nullopt;
    return message.BindingOID(0);
}

// A random start makes it unlikely that a late reply to an earlier run carries an id this run is
// waiting for.
int32_t RandomStart() {
    std::random_device source;
    return std::uniform_int_distribution<int32_t>(FirstId, INT32_MAX)(source);
}

// Returns the current id and advances the counter. After INT32_MAX it goes back to FirstId, which
// avoids signed overflow and keeps ids positive and four octets long.
int32_t Next(int32_t& counter) {
    const int32_t id = counter;
    counter = id == INT32_MAX ? FirstId : id + 1;
    return id;
}

// Rounds up, so 0.4 ms left gives a wait of 1 ms and not 0, which would make Await spin through
// the last fraction. A deadline already past gives 0, never a negative number, since Await uses -1
// for no limit.
int32_t RemainingMilliseconds(SteadyClock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - SteadyClock::now());
    return left.count() > 0 ? static_cast<int32_t>(left.count()) : 0;
}

// Runs before anything is sent. The checks build on each other: noAuthNoPriv needs nothing,
// authNoPriv needs a protocol and passphrase for authentication, and authPriv needs those and the
// same for privacy.
void CheckCredentials(const TUsmCredentials& credentials) {
    if (credentials.Level == TSecurityLevel::NoAuthNoPriv) return;
    if (credentials.Auth == TAuthProtocol::None)
        throw ESnmpV3Report("Security level " + std::string(SecurityLevelName(credentials.Level)) +
                            " needs an authentication protocol");
    // As net-snmp's tools: RFC 3414 11.2 asks for at least 8 characters.
    if (credentials.AuthPassphrase.size() < 8)
        throw ESnmpV3Report("The authentication passphrase must be at least 8 characters long");
    if (credentials.Level != TSecurityLevel::AuthPriv) return;
    if (credentials.Priv == TPrivProtocol::None)
        throw ESnmpV3Report("Security level authPriv needs a privacy protocol");
    if (credentials.PrivPassphrase.size() < 8)
        throw ESnmpV3Report("The privacy passphrase must be at least 8 characters long");
}

// Used in both directions: Datagram sets these bits in the request, and Accept compares a reply's
// bits with them.
uint8_t LevelFlags(TSecurityLevel level) {
    switch (level) {
    case TSecurityLevel::NoAuthNoPriv:
        return 0;
    case TSecurityLevel::AuthNoPriv:
        return FlagAuth;
    case TSecurityLevel::AuthPriv:
        return FlagAuth | FlagPriv;
    }
    return 0;
}

} // namespace

// The octets are overwritten before clear, because clear only sets the length to zero and may
// leave the characters in the buffer. Afterwards CheckCredentials refuses any level with
// authentication until passphrases are set again.
void TUsmCredentials::WipePassphrases() {
    OPENSSL_cleanse(AuthPassphrase.data(), AuthPassphrase.size());
    OPENSSL_cleanse(PrivPassphrase.data(), PrivPassphrase.size());
    AuthPassphrase.clear();
    PrivPassphrase.clear();
}

// The two texts with "again" hold because Exchange calls this for those Reports only after its one
// retry has been used. An OID with no text of its own is shown as it is.
std::string ReportText(const std::string& reportOid, const std::string& host,
                       const TUsmCredentials& credentials) {
    const std::string user = "\"" + credentials.UserName + "\"";
    static const std::map<std::string, std::string> Counters = {
        {"1.3.6.1.6.3.11.2.1.1.0", "unknownSecurityModels"},
        {"1.3.6.1.6.3.11.2.1.2.0", "invalidMsgs"},
        {"1.3.6.1.6.3.11.2.1.3.0", "unknownPDUHandlers"},
        {"1.3.6.1.6.3.12.1.4.0", "unavailableContexts"},
        {"1.3.6.1.6.3.12.1.5.0", "unknownContexts"},
    };
    if (reportOid == "1.3.6.1.6.3.15.1.1.1.0")
        return host + " does not allow security level " + SecurityLevelName(credentials.Level) +
               " for user " + user;
    if (reportOid == NotInTimeWindow)
        return host + " answered notInTimeWindow again: its clock or boots are out of the window";
    if (reportOid == "1.3.6.1.6.3.15.1.1.3.0") return host + " has no user " + user;
    if (reportOid == UnknownEngineIds)
        return host + " answered unknownEngineIDs again: the engine ID does not match";
    if (reportOid == "1.3.6.1.6.3.15.1.1.5.0")
        return host + " rejected the authentication: wrong authentication passphrase or protocol";
    if (reportOid == "1.3.6.1.6.3.15.1.1.6.0")
        return host + " could not decrypt the request: wrong privacy passphrase or protocol";
    if (const auto counter = Counters.find(reportOid); counter != Counters.end())
        return host + " answered " + counter->second;
    return host + " answered with a Report (" + reportOid + ")";
}

// Rounds to tenths of a second and drops a zero tenth: 2500 ms gives 25 tenths and "2.5 s", while
// 1960 ms gives 20 tenths and "2 s".
std::string NoAnswerText(const std::string& host, int32_t timeoutMs, TSecurityLevel level) {
    const int32_t tenths = (timeoutMs + 50) / 100;
    std::string seconds = std::to_string(tenths / 10);
    if (tenths % 10 != 0) seconds += "." + std::to_string(tenths % 10);
    std::string text = "No answer from " + host + " within " + seconds + " s";
    if (level == TSecurityLevel::AuthPriv)
        text += ": the privacy passphrase or protocol may be wrong";
    return text;
}

// The agent's clock is taken to run on from the last value received: a LatestTime of 5000 taken
// 12.7 s ago gives 5012, as the cast drops the fraction. The sum is made in 64 bits and held at
// INT32_MAX, so it cannot overflow.
int32_t TSnmpV3Session::TEngine::EstimatedTime() const {
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::seconds>(SteadyClock::now() - TakenAt).count();
    const int64_t estimate = static_cast<int64_t>(LatestTime) + elapsed;
    return estimate > INT32_MAX ? INT32_MAX : static_cast<int32_t>(estimate);
}

TSnmpV3Session::TSnmpV3Session() : FNextMessageId(RandomStart()), FNextRequestId(RandomStart()) {
    // The salt counter starts anywhere, so two runs do not share salts.
    std::string fingerprintKey(32, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(&FSaltCounter), sizeof FSaltCounter) != 1 ||
        RAND_bytes(reinterpret_cast<unsigned char*>(fingerprintKey.data()),
                   static_cast<int>(fingerprintKey.size())) != 1)
        throw std::runtime_error("OpenSSL has no random numbers");
    // The key is random and belongs to this session alone, so the fingerprints KeysFor stores
    // cannot be compared with those of another run.
    FFingerprintKey = TSecretOctets(std::move(fingerprintKey));
}

TSnmpV3Session::~TSnmpV3Session() = default;

// Each datagram takes a new message-id, while a request-id stays the same through all resends of
// one Exchange.
int32_t TSnmpV3Session::TakeMessageId() {
    return Next(FNextMessageId);
}

int32_t TSnmpV3Session::TakeRequestId() {
    return Next(FNextRequestId);
}

const TSnmpV3Session::TKeys& TSnmpV3Session::KeysFor(const std::string& engineId) {
    const TUsmCredentials& c = Credentials;
    // The engine ID is part of the slot because keys are localised to it: one passphrase gives
    // different keys for two agents. The zero octets and the dot keep neighbouring fields apart.
    const std::string slot = engineId + '\0' + c.UserName + '\0' +
                             std::to_string(static_cast<int>(c.Auth)) + '.' +
                             std::to_string(static_cast<int>(c.Priv));
    // The passphrases are known by a keyed digest, so changed ones make new
    // keys and the cache holds none of them in the clear.
    std::string both = c.AuthPassphrase + '\0' + c.PrivPassphrase;
    const std::string fingerprint = AuthDigest(TAuthProtocol::Sha256, FFingerprintKey.View(), both);
    // The joined copy of both passphrases is wiped as soon as the digest is made.
    OPENSSL_cleanse(both.data(), both.size());
    // A new slot has an empty fingerprint and so always goes on to derive keys. The reference
    // returned stays valid while other slots are added, since a std::map does not move its
    // elements.
    TKeys& keys = FKeys[slot];
    if (!keys.Fingerprint.empty() && DigestsEqual(keys.Fingerprint, fingerprint)) return keys;
    keys.Fingerprint = fingerprint;
    // The old keys were made from other passphrases and are wiped before new ones are derived.
    keys.Auth.Wipe();
    keys.Priv.Wipe();
    if (c.Level != TSecurityLevel::NoAuthNoPriv)
        keys.Auth = LocalisedKey(c.Auth, c.AuthPassphrase, engineId);
    if (c.Level == TSecurityLevel::AuthPriv)
        keys.Priv = PrivacyKey(c.Auth, c.Priv, c.PrivPassphrase, engineId);
    return keys;
}

// Sends at most five datagrams: the first discovery and request, then a second discovery and
// request after unknownEngineIDs, and one more request after notInTimeWindow. False means either
// no answer or an answer whose error-status is not 0; the reply message tells them apart.
bool TSnmpV3Session::Exchange(TSnmpClient& client) {
    CheckCredentials(Credentials);
    FSent = 0;
    TSnmpMessage& query = *client.QueryMessage;
    // The request-id must be set before BuildPacket, which encodes it into the PDU. Accept later
    // compares the answer's id with this number.
    query.RequestNumber = TakeRequestId();
    const std::string pdu = PduOf(query.BuildPacket());
    // Cleared before sending, so that a missing answer does not leave the previous reply's
    // bindings to be read.
    client.ReplyMessage->ResetMessage();
    client.BufferSize = LargestUdpDatagram;
    // An agent met for the first time gets an entry with an empty engine ID, which is what starts
    // the discovery below. The line feed separates host from port.
    TEngine& engine = FEngines[query.PeerHost + '\n' + std::to_string(query.PeerPort)];
    bool rediscovered = false;
    bool resynchronised = false;
    for (;;) {
        if (engine.EngineId.empty() && !Discover(client, engine)) return false;
        const TResult result = Send(client, engine, pdu, query.RequestNumber);
        if (result.Kind == TOutcome::NoAnswer) return false;
        if (result.Kind == TOutcome::Answer) {
            TSnmpMessage& reply = *client.ReplyMessage;
            // The answer's PDU is dressed as a version 2c packet, so callers read the bindings
            // from ReplyMessage as they would for that version.
            reply.Packet = AsVersion2cPacket(result.Pdu);
            reply.ParsePacket(reply.Packet);
            return reply.ErrorCode == 0;
        }
        if (result.ReportOid == UnknownEngineIds && !rediscovered) {
            rediscovered = true;
            // Emptying the entry makes the next round discover the engine afresh. The keys follow
            // by themselves, as KeysFor looks them up by the new engine ID.
            engine = TEngine{};
            continue;
        }
        if (result.ReportOid == NotInTimeWindow && !resynchronised) {
            resynchronised = true;
            // Accept has already stored the agent's boots and time from this Report, so sending
            // again is enough. The resend has a new message-id, and a late reply to the first send
            // is no longer accepted.
            continue;
        }
        throw ESnmpV3Report(ReportText(result.ReportOid,
                                       HostText.empty() ? query.PeerHost : HostText, Credentials));
    }
}

bool TSnmpV3Session::Discover(TSnmpClient& client, TEngine& engine) {
    // RFC 3414 4: an unauthenticated request with no engine ID and no user,
    // answered by a Report that names the engine.
    TSnmpV3Message probe;
    probe.MessageId = TakeMessageId();
    // The reportable flag asks the agent to answer with a Report, the only reply this probe can
    // use.
    probe.Flags = FlagReportable;
    const std::string emptyGet = EncodeBerItem(IntegerItem(TakeRequestId()) + IntegerItem(0) +
                                                   IntegerItem(0) + EncodeBerItem("", TagSequence),
                                               GetRequestPdu);
    probe.ScopedPdu = BuildScopedPdu({"", "", emptyGet});
    client.SendDatagram(client.QueryMessage->PeerHost, client.QueryMessage->PeerPort,
                        BuildV3Message(probe).Octets);
    ++FSent;
    return Await(client, [&](std::string_view datagram) {
        const auto reply = ParseV3Message(datagram);
        if (!reply || reply->Message.MessageId != probe.MessageId) return false;
        const TSnmpV3Message& m = reply->Message;
        // An authenticated reply cannot be meant for a probe without a user, and one without an
        // engine ID teaches nothing. Either is passed over and the wait goes on.
        if ((m.Flags & FlagAuth) || m.Usm.EngineId.empty()) return false;
        const auto scoped = ParseScopedPdu(m.ScopedPdu);
        // The cast matters where char is signed: the tag octet 0xA8 would otherwise be read as -88
        // and never equal ReportPdu's 168.
        if (!scoped || static_cast<unsigned char>(scoped->Pdu[0]) != ReportPdu) return false;
        // The discovery Report is unauthenticated: its boots and time only
        // seed the first request, and an authenticated message replaces them.
        engine.EngineId = m.Usm.EngineId;
        engine.Boots = m.Usm.EngineBoots;
        engine.LatestTime = m.Usm.EngineTime;
        engine.TakenAt = SteadyClock::now();
        return true;
    });
}

// Builds the datagram in a fixed order: the scopedPDU is encrypted first, then the whole message
// is encoded with zeros for the digest, and last the digest over those octets is written in. The
// digest covers the encrypted form.
std::string TSnmpV3Session::Datagram(TEngine& engine, const TKeys& keys, int32_t messageId,
                                     const std::string& pdu) {
    const TUsmCredentials& c = Credentials;
    TSnmpV3Message message;
    message.MessageId = messageId;
    message.Flags = static_cast<uint8_t>(FlagReportable | LevelFlags(c.Level));
    message.Usm.EngineId = engine.EngineId;
    message.Usm.EngineBoots = engine.Boots;
    // Estimated once and kept in the message. The encryption below uses this same value, because
    // with AES the receiver rebuilds the IV from the boots and time in the header.
    message.Usm.EngineTime = engine.EstimatedTime();
    message.Usm.UserName = c.UserName;
    std::string plain = BuildScopedPdu(
        {c.ContextEngineId.empty() ? engine.EngineId : c.ContextEngineId, c.ContextName, pdu});
    if (c.Level == TSecurityLevel::AuthPriv) {
        // The counter advances with every encrypted message, so a resend of the same PDU gets a
        // fresh salt.
        message.Usm.PrivParameters = PrivacySalt(c.Priv, engine.Boots, FSaltCounter++);
        message.ScopedPdu =
            EncryptScopedPdu(c.Priv, keys.Priv.View(), message.Usm.EngineBoots,
                             message.Usm.EngineTime, message.Usm.PrivParameters, plain);
        OPENSSL_cleanse(plain.data(), plain.size());
    } else {
        message.ScopedPdu = std::move(plain);
    }
    const size_t digestLength =
        AuthParameterLength(c.Level == TSecurityLevel::NoAuthNoPriv ? TAuthProtocol::None : c.Auth);
    // The placeholder has the digest's exact length, 24 octets for SHA-256 for example, so writing
    // the digest in changes no length field and moves nothing after it.
    message.Usm.AuthParameters.assign(digestLength, '\0');
    TBuiltV3Message built = BuildV3Message(message);
    if (digestLength != 0)
        built.Octets.replace(built.AuthParametersOffset, digestLength,
                             AuthDigest(c.Auth, keys.Auth.View(), built.Octets));
    return built.Octets;
}

TSnmpV3Session::TResult TSnmpV3Session::Send(TSnmpClient& client, TEngine& engine,
                                             const std::string& pdu, int32_t requestId) {
    // The engine ID must be known here, since the keys are localised to it; Exchange sees to that
    // by calling Discover first.
    const TKeys& keys = KeysFor(engine.EngineId);
    const int32_t messageId = TakeMessageId();
    client.SendDatagram(client.QueryMessage->PeerHost, client.QueryMessage->PeerPort,
                        Datagram(engine, keys, messageId, pdu));
    ++FSent;
    // The hook runs before Await sets its deadline, so the time it takes does not shorten the wait
    // for the answer.
    if (client.WhileAgentWorks) client.WhileAgentWorks();
    TResult result;
    // Await's own result is not needed: without an accepted datagram, result keeps its default
    // kind, NoAnswer.
    Await(client, [&](std::string_view datagram) {
        const auto reply = ParseV3Message(datagram);
        if (!reply || reply->Message.MessageId != messageId) return false;
        if (auto accepted = Accept(*reply, datagram, engine, keys, requestId)) {
            result = std::move(*accepted);
            return true;
        }
        return false;
    });
    return result;
}

// Judges one datagram with the right message-id, and nullopt means ignore it and keep waiting. The
// order matters: the digest is verified before anything is decrypted, and engine's clock changes
// only after authentication.
std::optional<TSnmpV3Session::TResult> TSnmpV3Session::Accept(const TParsedV3Message& reply,
                                                              std::string_view datagram,
                                                              TEngine& engine, const TKeys& keys,
                                                              int32_t requestId) {
    const TSnmpV3Message& m = reply.Message;
    const TUsmCredentials& c = Credentials;
    const bool authenticated = m.Flags & FlagAuth;
    const bool encrypted = m.Flags & FlagPriv;
    const uint8_t asked = LevelFlags(c.Level);
    // Only what the request itself could carry: a level above the request's
    // has no keys here, and another engine's or user's message is not ours.
    if ((m.Flags & (FlagAuth | FlagPriv) & ~asked) != 0) return std::nullopt;
    const bool ours = m.Usm.EngineId == engine.EngineId && m.Usm.UserName == c.UserName;
    if (authenticated) {
        if (!ours || m.Usm.AuthParameters.size() != AuthParameterLength(c.Auth))
            return std::nullopt;
        // The sender computed its digest with zeros in the digest's place, so the same octets are
        // restored in a copy before the HMAC is repeated.
        std::string zeroed(datagram);
        zeroed.replace(reply.AuthParametersOffset, m.Usm.AuthParameters.size(),
                       m.Usm.AuthParameters.size(), '\0');
        if (!DigestsEqual(AuthDigest(c.Auth, keys.Auth.View(), zeroed), m.Usm.AuthParameters))
            return std::nullopt;
    }
    const std::string plain =
        encrypted ? DecryptScopedPdu(c.Priv, keys.Priv.View(), m.Usm.EngineBoots, m.Usm.EngineTime,
                                     m.Usm.PrivParameters, m.ScopedPdu)
                  : m.ScopedPdu;
    const auto scoped = ParseScopedPdu(plain);
    if (!scoped) return std::nullopt;
    const int32_t tag = static_cast<unsigned char>(scoped->Pdu[0]);

    if (tag == ReportPdu) {
        const auto oid = FirstBindingOid(scoped->Pdu);
        if (!oid) return std::nullopt;
        if (*oid == NotInTimeWindow) {
            // Only the agent's signed word moves the clock (RFC 3414 4).
            if (!authenticated || m.Usm.EngineBoots == INT32_MAX) return std::nullopt;
            engine.Boots = m.Usm.EngineBoots;
            engine.LatestTime = m.Usm.EngineTime;
            engine.TakenAt = SteadyClock::now();
        } else if (*oid != UnknownEngineIds && m.Usm.EngineId != engine.EngineId) {
            return std::nullopt; // another engine's Report
        }
        return TResult{TOutcome::Report, {}, *oid};
    }
    // An answer must have exactly the level asked for. An unauthenticated response to an
    // authenticated request is ignored, even with matching ids.
    if (tag != GetResponsePdu || (m.Flags & (FlagAuth | FlagPriv)) != asked || !ours)
        return std::nullopt;
    if (PduRequestId(scoped->Pdu) != requestId) return std::nullopt;
    if (authenticated) {
        // RFC 3414 3.2 step 7b, as the engine that is not authoritative.
        const int32_t boots = m.Usm.EngineBoots;
        const int32_t time = m.Usm.EngineTime;
        // With an estimate of 1040 and equal boots, a time of 890 is still accepted and 889 is
        // dropped. Higher boots skip the time comparison, since a restarted engine counts its time
        // from zero again.
        if (boots == INT32_MAX || boots < engine.Boots ||
            (boots == engine.Boots && time < engine.EstimatedTime() - TimeWindow))
            return std::nullopt;
        // The clock only moves forward: a reply that is late but inside the window is accepted
        // without setting LatestTime back.
        if (boots > engine.Boots || time > engine.LatestTime) {
            engine.Boots = boots;
            engine.LatestTime = time;
            engine.TakenAt = SteadyClock::now();
        }
    }
    return TResult{TOutcome::Answer, scoped->Pdu, {}};
}

// Waits until accept takes a datagram, the time runs out or the WhileWaiting hook returns false.
// Each call sets its own deadline, so a discovery and the request after it each have the full
// ReceiveTimeout; a negative timeout waits without limit.
bool TSnmpV3Session::Await(TSnmpClient& client,
                           const std::function<bool(std::string_view)>& accept) {
    const bool unlimited = client.ReceiveTimeout < 0;
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(client.ReceiveTimeout);
    for (;;) {
        int32_t wait = unlimited ? -1 : RemainingMilliseconds(deadline);
        // With a hook, a wait of 3000 ms is cut into slices of 25 ms so that the hook is called
        // between them; with 10 ms left, the slice is 10 ms.
        if (client.WhileWaiting && (wait < 0 || wait > WaitSlice.count()))
            wait = static_cast<int32_t>(WaitSlice.count());
        std::string host;
        int32_t port = 0;
        std::string octets;
        try {
            octets = client.ReceiveDatagram(host, port, wait);
        } catch (const ESocketError& error) {
            // Nobody listens at the agent's port: no answer, as the client has it.
            if (error.ErrorCode == SocketErrorConnectionReset) return false;
            // An oversized datagram from some other sender is skipped, while one from the agent,
            // like other socket errors, goes up to the caller.
            const bool fromAgent =
                host == client.LastSentAddress() && port == client.LastSentPort();
            if (error.ErrorCode != SocketErrorMessageTooLong || fromAgent) throw;
            continue;
        }
        // No octets and no sender mean the slice ended with nothing received; an empty datagram
        // still names its sender.
        const bool received = !(octets.empty() && host.empty() && port == 0);
        if (received && host == client.LastSentAddress() && port == client.LastSentPort() &&
            accept(octets))
            return true;
        if (client.WhileWaiting && !client.WhileWaiting()) return false;
        // Tested after the receive, so a timeout of 0 still looks at the socket once. Datagrams
        // that were refused do not extend the deadline.
        if (!unlimited && SteadyClock::now() >= deadline) return false;
    }
}
