// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Version 3's User-based Security Model (RFC 3414) keys and their use: the
// password-to-key transform, localisation to an engine, the HMACs that sign a
// message and the ciphers that hide its scopedPDU. All crypto is OpenSSL's.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

enum class TAuthProtocol { None, Md5, Sha1, Sha224, Sha256, Sha384, Sha512 };
// The C variants extend a short key the way Cisco's drafts do; the plain ones
// by hashing the key on (draft-blumenthal-aes-usm).
enum class TPrivProtocol { None, Des, Aes128, Aes192, Aes256, Aes192C, Aes256C };

enum class TSecurityLevel { NoAuthNoPriv, AuthNoPriv, AuthPriv };

// "noAuthNoPriv", "authNoPriv", "authPriv".
const char* SecurityLevelName(TSecurityLevel level);

// The octets of the truncated HMAC a message carries: 12 for MD5 and SHA-1,
// 16, 24, 32, 48 for the SHA-2 family (RFC 7860); 0 for None.
size_t AuthParameterLength(TAuthProtocol protocol);

// Octets of key a privacy protocol takes.
size_t PrivKeyLength(TPrivProtocol protocol);

// A key that wipes itself when it goes.
class TSecretOctets {
public:
    TSecretOctets() = default;
    explicit TSecretOctets(std::string octets) : FOctets(std::move(octets)) {}
    TSecretOctets(const TSecretOctets& other) : FOctets(other.FOctets) {}
    TSecretOctets& operator=(const TSecretOctets& other);
    TSecretOctets(TSecretOctets&& other) noexcept;
    TSecretOctets& operator=(TSecretOctets&& other) noexcept;
    ~TSecretOctets();
    void Wipe();
    std::string_view View() const { return FOctets; }
    bool Empty() const { return FOctets.empty(); }

private:
    std::string FOctets;
};

// RFC 3414 A.2: the digest of the passphrase repeated to one megabyte.
TSecretOctets PasswordToKey(TAuthProtocol protocol, std::string_view passphrase);
// RFC 3414 A.2: H(Ku || engineID || Ku).
TSecretOctets LocaliseKey(TAuthProtocol protocol, std::string_view ku, std::string_view engineId);
// Both, as a user's key for one engine.
TSecretOctets LocalisedKey(TAuthProtocol protocol, std::string_view passphrase,
                           std::string_view engineId);
// The privacy key for the engine: the localised key of the privacy passphrase
// under the authentication hash, extended as the protocol asks when the hash
// is shorter than the cipher's key, and cut to PrivKeyLength.
TSecretOctets PrivacyKey(TAuthProtocol auth, TPrivProtocol priv, std::string_view passphrase,
                         std::string_view engineId);

// The HMAC of message under key, cut to AuthParameterLength.
std::string AuthDigest(TAuthProtocol protocol, std::string_view key, std::string_view message);
// Equal length and octets, in time that does not depend on where they differ.
bool DigestsEqual(std::string_view a, std::string_view b);

// The privacy parameters of one encryption: DES the salt (boots, then the
// low half of counter), AES the counter's eight octets.
std::string PrivacySalt(TPrivProtocol protocol, int32_t engineBoots, uint64_t counter);
// Encrypts a scopedPDU. DES pads it to its block; AES (CFB-128) does not.
std::string EncryptScopedPdu(TPrivProtocol protocol, std::string_view key, int32_t engineBoots,
                             int32_t engineTime, std::string_view salt,
                             std::string_view plaintext);
// The reverse; an empty result for a ciphertext or salt of the wrong size.
// DES leaves its padding, which the BER length ignores.
std::string DecryptScopedPdu(TPrivProtocol protocol, std::string_view key, int32_t engineBoots,
                             int32_t engineTime, std::string_view salt,
                             std::string_view ciphertext);
