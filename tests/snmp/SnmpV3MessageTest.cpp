// SPDX-License-Identifier: GPL-3.0-or-later
// The version 3 message codec on snmpd's own datagrams (fuzz/corpus, made by
// fuzz/capture-v3.sh) and on every cut and flipped octet of them.
#include "snmp/SnmpV3Message.h"
#include "snmp/UsmKeys.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::string Captured(const std::string& name) {
    std::ifstream file(std::string(TOLVANE_SOURCE_DIR "/fuzz/corpus/snmpv3_message/") + name,
                       std::ios::binary);
    std::ostringstream octets;
    octets << file.rdbuf();
    EXPECT_FALSE(octets.str().empty()) << name;
    return octets.str();
}

// The digest of snmpd's answer checks out with the user's key for the engine
// the message names, and the scopedPDU decrypts to an answer with sysName.0.
TEST(SnmpV3MessageTest, CapturedAnswersVerifyAndDecrypt) {
    for (const auto& [name, priv] : {std::pair{"aes-2.bin", TPrivProtocol::Aes128},
                                     std::pair{"des-2.bin", TPrivProtocol::Des}}) {
        const std::string datagram = Captured(name);
        const auto parsed = ParseV3Message(datagram);
        ASSERT_TRUE(parsed) << name;
        const TSnmpV3Message& m = parsed->Message;
        EXPECT_EQ(m.Flags & (FlagAuth | FlagPriv), FlagAuth | FlagPriv);
        EXPECT_EQ(m.Usm.UserName, priv == TPrivProtocol::Des ? "fuzzdes" : "fuzzaes");
        const TSecretOctets auth =
            LocalisedKey(TAuthProtocol::Sha256, "fuzzuser auth key", m.Usm.EngineId);
        std::string zeroed = datagram;
        zeroed.replace(parsed->AuthParametersOffset, 24, 24, '\0');
        EXPECT_TRUE(DigestsEqual(AuthDigest(TAuthProtocol::Sha256, auth.View(), zeroed),
                                 m.Usm.AuthParameters));
        const TSecretOctets key = PrivacyKey(TAuthProtocol::Sha256, priv, "fuzzuser priv key",
                                             m.Usm.EngineId);
        const auto scoped = ParseScopedPdu(DecryptScopedPdu(
            priv, key.View(), m.Usm.EngineBoots, m.Usm.EngineTime, m.Usm.PrivParameters,
            m.ScopedPdu));
        ASSERT_TRUE(scoped) << name;
        EXPECT_EQ(scoped->ContextEngineId, m.Usm.EngineId);
        EXPECT_EQ(static_cast<unsigned char>(scoped->Pdu[0]), 0xA2);
        EXPECT_NE(scoped->Pdu.find(std::string("\x2b\x06\x01\x02\x01\x01\x05\x00", 8)),
                  std::string::npos);
    }
}

// A parse of the built message gives back its fields, and the digest's place.
TEST(SnmpV3MessageTest, BuiltMessagesParseBack) {
    TSnmpV3Message message;
    message.MessageId = 0x7FFFFFFF;
    message.Flags = FlagAuth | FlagReportable;
    message.Usm = {std::string("\x80\x00\x1f\x88\x80\x01", 6), 12, 345678, "alice",
                   std::string(12, '\0'), ""};
    message.ScopedPdu = BuildScopedPdu({"ctx-engine", "ctx", std::string("\xA0\x00", 2)});
    for (const size_t userLength : {5u, 200u}) { // short and long-form lengths
        message.Usm.UserName.assign(userLength, 'u');
        TBuiltV3Message built = BuildV3Message(message);
        built.Octets.replace(built.AuthParametersOffset, 12, "DIGESTDIGEST");
        const auto parsed = ParseV3Message(built.Octets);
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->AuthParametersOffset, built.AuthParametersOffset);
        EXPECT_EQ(parsed->Message.Usm.AuthParameters, "DIGESTDIGEST");
        EXPECT_EQ(parsed->Message.Usm.UserName, message.Usm.UserName);
        EXPECT_EQ(parsed->Message.Usm.EngineTime, 345678);
        EXPECT_EQ(parsed->Message.MessageId, 0x7FFFFFFF);
        const auto scoped = ParseScopedPdu(parsed->Message.ScopedPdu);
        ASSERT_TRUE(scoped);
        EXPECT_EQ(scoped->ContextName, "ctx");
    }
}

// Every prefix of snmpd's datagrams is refused, and no flipped octet makes
// the parse read outside them (the sanitizer build watches).
TEST(SnmpV3MessageTest, CutAndAlteredDatagramsAreRefusedWithinBounds) {
    for (const auto& entry : std::filesystem::directory_iterator(
             TOLVANE_SOURCE_DIR "/fuzz/corpus/snmpv3_message")) {
        const std::string datagram = Captured(entry.path().filename().string());
        ASSERT_TRUE(ParseV3Message(datagram)) << entry.path();
        for (size_t size = 0; size < datagram.size(); ++size)
            EXPECT_FALSE(ParseV3Message(std::string_view(datagram).substr(0, size)))
                << entry.path() << " " << size;
        EXPECT_FALSE(ParseV3Message(datagram + '\0'));
        for (size_t i = 0; i < datagram.size(); ++i) {
            std::string altered = datagram;
            altered[i] = static_cast<char>(altered[i] ^ 0xFF);
            if (const auto parsed = ParseV3Message(altered))
                (void)ParseScopedPdu(parsed->Message.ScopedPdu);
        }
    }
}

} // namespace
