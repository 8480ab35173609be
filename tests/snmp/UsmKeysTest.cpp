// SPDX-License-Identifier: GPL-3.0-or-later
// The USM keys against RFC 3414's appendix and net-snmp's own library.
#include "snmp/UsmKeys.h"

#include "support/SnmpPackets.h"

#include <gtest/gtest.h>

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>
#include <net-snmp/library/keytools.h>

using testsupport::HexToOctets;

namespace {

// Checks key derivation, digest comparison and scopedPDU encryption. Derived keys are held against
// published vectors and against net-snmp's key functions run on the same input. The cipher test
// goes by round trip instead: a key from PrivacyKey and a salt from PrivacySalt are carried
// through both encryption and decryption. The tests share only this constant engine ID, 12 octets
// ending in 2, so they can run in any order.
const std::string RfcEngine = HexToOctets("000000000000000000000002");

// The same passphrase and engine give 16 octets under MD5 and 20 under SHA-1, the full hash
// length, so a truncated key fails here too.
TEST(UsmKeysTest, LocalisedKeysMatchRfc3414AppendixA3) {
    EXPECT_EQ(LocalisedKey(TAuthProtocol::Md5, "maplesyrup", RfcEngine).View(),
              HexToOctets("526f5eed9fcce26f8964c2930787d82b"));
    EXPECT_EQ(LocalisedKey(TAuthProtocol::Sha1, "maplesyrup", RfcEngine).View(),
              HexToOctets("6695febc9288e36282235fc7151f128497b38f3f"));
}

// The hash pointer refers to net-snmp's own static OID array and is not owned. hashLength counts
// sub-identifiers, not bytes, as OID_LENGTH does.
struct TNetSnmpHash {
    TAuthProtocol protocol;
    const oid* hash;
    size_t hashLength;
};

// net-snmp's generate_Ku and generate_kul as the oracle for every hash.
TEST(UsmKeysTest, LocalisedKeysMatchNetSnmpForEveryHash) {
    // The bit counts in the SHA-2 names are those of the truncated message digest. Keys are not
    // truncated, so the comparison below covers the whole hash output.
    const TNetSnmpHash hashes[] = {
        {TAuthProtocol::Md5, usmHMACMD5AuthProtocol, OID_LENGTH(usmHMACMD5AuthProtocol)},
        {TAuthProtocol::Sha1, usmHMACSHA1AuthProtocol, OID_LENGTH(usmHMACSHA1AuthProtocol)},
        {TAuthProtocol::Sha224, usmHMAC128SHA224AuthProtocol,
         OID_LENGTH(usmHMAC128SHA224AuthProtocol)},
        {TAuthProtocol::Sha256, usmHMAC192SHA256AuthProtocol,
         OID_LENGTH(usmHMAC192SHA256AuthProtocol)},
        {TAuthProtocol::Sha384, usmHMAC256SHA384AuthProtocol,
         OID_LENGTH(usmHMAC256SHA384AuthProtocol)},
        {TAuthProtocol::Sha512, usmHMAC384SHA512AuthProtocol,
         OID_LENGTH(usmHMAC384SHA512AuthProtocol)},
    };
    // These 17 octets contain zeros, so the engine ID has to travel with an explicit length and
    // not as a C string.
    const std::string engine = HexToOctets("80001f88805c2b1d3a6e7f1a6500000000");
    // A passphrase that does not divide 64, and one of a single character
    // repeated past the block.
    for (const std::string passphrase : {"maplesyrup", "x2345678", "a long passphrase of 33 octets!!"}) {
        for (const TNetSnmpHash& hash : hashes) {
            u_char ku[SNMP_MAXBUF_SMALL];
            // The length is the buffer's capacity going in and the key's length coming out, so it
            // must be set afresh for each hash.
            size_t kuLength = sizeof ku;
            ASSERT_EQ(generate_Ku(hash.hash, static_cast<u_int>(hash.hashLength),
                                  reinterpret_cast<const u_char*>(passphrase.data()),
                                  passphrase.size(), ku, &kuLength),
                      SNMPERR_SUCCESS);
            u_char kul[SNMP_MAXBUF_SMALL];
            size_t kulLength = sizeof kul;
            ASSERT_EQ(generate_kul(hash.hash, static_cast<u_int>(hash.hashLength),
                                   reinterpret_cast<const u_char*>(engine.data()), engine.size(),
                                   ku, kuLength, kul, &kulLength),
                      SNMPERR_SUCCESS);
            // Building the expected string from kulLength makes a key of the wrong length fail as
            // well as one with wrong octets.
            EXPECT_EQ(std::string(LocalisedKey(hash.protocol, passphrase, engine).View()),
                      std::string(reinterpret_cast<const char*>(kul), kulLength))
                << passphrase << " " << static_cast<int>(hash.protocol);
        }
    }
}

// Covers a difference in the last octet only, and a shorter value that is a prefix of the other. A
// comparison that stopped at the shorter length would accept the last two pairs.
TEST(UsmKeysTest, DigestComparisonWantsEqualLengthAndOctets) {
    EXPECT_TRUE(DigestsEqual("abcdefghijkl", "abcdefghijkl"));
    EXPECT_FALSE(DigestsEqual("abcdefghijkl", "abcdefghijkm"));
    EXPECT_FALSE(DigestsEqual("abcdefghijkl", "abcdefghijk"));
    EXPECT_FALSE(DigestsEqual("", "a"));
}

// Every cipher gives back what it was given, from the same salt and clock;
// DES pads to its block, AES keeps the length.
TEST(UsmKeysTest, CiphersRoundTripWithTheirSalt) {
    const std::string plain = "a scopedPDU of some thirty-seven octets";
    for (TPrivProtocol priv : {TPrivProtocol::Des, TPrivProtocol::Aes128, TPrivProtocol::Aes192,
                               TPrivProtocol::Aes256, TPrivProtocol::Aes192C,
                               TPrivProtocol::Aes256C}) {
        // SHA-1 yields 20 octets, enough for the 16 that DES and AES-128 take, while the AES-192
        // and AES-256 variants need 24 and 32 and so exercise the key extension.
        const TSecretOctets key =
            PrivacyKey(TAuthProtocol::Sha1, priv, "privacy passphrase", RfcEngine);
        ASSERT_EQ(key.View().size(), PrivKeyLength(priv));
        const std::string salt = PrivacySalt(priv, 7, 0x0102030405060708u);
        const std::string secret = EncryptScopedPdu(priv, key.View(), 7, 1234, salt, plain);
        // The plaintext is 39 octets, which DES fills up to 40, the next multiple of its 8-octet
        // block.
        EXPECT_EQ(secret.size(), priv == TPrivProtocol::Des ? 40u : plain.size());
        EXPECT_NE(secret.substr(0, plain.size()), plain);
        // Cutting the result to the plaintext's size drops the octet of DES padding.
        EXPECT_EQ(DecryptScopedPdu(priv, key.View(), 7, 1234, salt, secret).substr(0, plain.size()),
                  plain);
        // Engine time is part of the AES initialisation vector, so being one second off garbles
        // the text. DES takes its vector from the key and salt alone and still decrypts, so for it
        // this only asserts that the result is not empty.
        EXPECT_NE(DecryptScopedPdu(priv, key.View(), 7, 1235, salt, secret).substr(0, plain.size()),
                  priv == TPrivProtocol::Des ? std::string() : plain);
    }
}

// The two ways to lengthen a key part at the hash's length: the first octets
// are the localised key either way.
TEST(UsmKeysTest, KeyExtensionsKeepTheLocalisedKeyFirst) {
    // MD5 gives 16 octets where AES-256 needs 32, so half of each key below comes from the
    // extension.
    const TSecretOctets kul = LocalisedKey(TAuthProtocol::Md5, "maplesyrup", RfcEngine);
    const TSecretOctets plain =
        PrivacyKey(TAuthProtocol::Md5, TPrivProtocol::Aes256, "maplesyrup", RfcEngine);
    const TSecretOctets cisco =
        PrivacyKey(TAuthProtocol::Md5, TPrivProtocol::Aes256C, "maplesyrup", RfcEngine);
    EXPECT_EQ(plain.View().substr(0, 16), kul.View());
    EXPECT_EQ(cisco.View().substr(0, 16), kul.View());
    // With the first 16 octets equal, the difference has to come from the extension.
    EXPECT_NE(plain.View(), cisco.View());
}

} // namespace
