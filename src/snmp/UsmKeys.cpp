// SPDX-License-Identifier: GPL-3.0-or-later
#include "snmp/UsmKeys.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/provider.h>

#include <memory>
#include <stdexcept>

namespace {

// Supplies the cryptography of the User-based Security Model on top of OpenSSL: keys from
// passphrases, digests of messages, and encryption of scopedPDUs. A passphrase is stretched by
// PasswordToKey and bound to one engine by LocaliseKey; PrivacyKey then lengthens or cuts the
// result to the cipher's needs. For encryption the salt from PrivacySalt goes through
// InitialVector into RunCipher, and decryption takes the same way with the salt received. OpenSSL
// failures and protocols set to None throw, while received data of the wrong length decrypts to an
// empty string.
const EVP_MD* HashOf(TAuthProtocol protocol) {
    switch (protocol) {
    case TAuthProtocol::Md5: return EVP_md5();
    case TAuthProtocol::Sha1: return EVP_sha1();
    case TAuthProtocol::Sha224: return EVP_sha224();
    case TAuthProtocol::Sha256: return EVP_sha256();
    case TAuthProtocol::Sha384: return EVP_sha384();
    case TAuthProtocol::Sha512: return EVP_sha512();
    case TAuthProtocol::None: break;
    }
    throw std::invalid_argument("no hash for this authentication protocol");
}

// These deleters let unique_ptr free the OpenSSL contexts on every way out, including the
// exceptions thrown by ThrowCryptoFailure.
struct TDigestContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
struct TCipherContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};

// The argument finishes the sentence, as in "OpenSSL failed to start a digest".
[[noreturn]] void ThrowCryptoFailure(const char* what) {
    throw std::runtime_error(std::string("OpenSSL failed to ") + what);
}

// Hashes the parts in order as if they were one string, without joining them in memory. The buffer
// starts at the largest digest size and is cut to what the hash wrote, 20 octets for SHA-1.
std::string Digest(TAuthProtocol protocol, std::initializer_list<std::string_view> parts) {
    std::unique_ptr<EVP_MD_CTX, TDigestContextFree> context(EVP_MD_CTX_new());
    if (!context || EVP_DigestInit_ex(context.get(), HashOf(protocol), nullptr) != 1)
        ThrowCryptoFailure("start a digest");
    for (std::string_view part : parts)
        if (EVP_DigestUpdate(context.get(), part.data(), part.size()) != 1)
            ThrowCryptoFailure("hash");
    std::string out(EVP_MAX_MD_SIZE, '\0');
    unsigned int size = 0;
    if (EVP_DigestFinal_ex(context.get(), reinterpret_cast<unsigned char*>(out.data()), &size) != 1)
        ThrowCryptoFailure("finish a digest");
    out.resize(size);
    return out;
}

// DES lives in OpenSSL's legacy provider, which is loaded into a library
// context of its own so that nothing else can pick a legacy algorithm.
class TLegacyDes {
public:
    TLegacyDes() {
        // Each step runs only if the one before succeeded. A failure does not throw here but
        // leaves FCipher null, and Cipher reports it whenever DES is asked for.
        FContext = OSSL_LIB_CTX_new();
        if (FContext) FProvider = OSSL_PROVIDER_load(FContext, "legacy");
        if (FProvider) FCipher = EVP_CIPHER_fetch(FContext, "DES-CBC", nullptr);
    }
    ~TLegacyDes() {
        // Released in the reverse order of loading, since the cipher comes from the provider and
        // the provider lives in the context. The two free functions accept null, but the unload is
        // guarded.
        EVP_CIPHER_free(FCipher);
        if (FProvider) OSSL_PROVIDER_unload(FProvider);
        OSSL_LIB_CTX_free(FContext);
    }
    TLegacyDes(const TLegacyDes&) = delete;
    TLegacyDes& operator=(const TLegacyDes&) = delete;
    const EVP_CIPHER* Cipher() const {
        if (!FCipher) ThrowCryptoFailure("load DES from its legacy provider");
        return FCipher;
    }

private:
    OSSL_LIB_CTX* FContext = nullptr;
    OSSL_PROVIDER* FProvider = nullptr;
    EVP_CIPHER* FCipher = nullptr;
};

// The AES variants with and without C share a cipher; they differ only in how PrivacyKey lengthens
// a short key. The DES provider is a local static, so it is loaded on the first use of DES and not
// before.
const EVP_CIPHER* CipherOf(TPrivProtocol protocol) {
    switch (protocol) {
    case TPrivProtocol::Des: {
        static const TLegacyDes des; // loaded once, never changed after
        return des.Cipher();
    }
    case TPrivProtocol::Aes128: return EVP_aes_128_cfb128();
    case TPrivProtocol::Aes192:
    case TPrivProtocol::Aes192C: return EVP_aes_192_cfb128();
    case TPrivProtocol::Aes256:
    case TPrivProtocol::Aes256C: return EVP_aes_256_cfb128();
    case TPrivProtocol::None: break;
    }
    throw std::invalid_argument("no cipher for this privacy protocol");
}

// Appends the highest octet first: 258 becomes 00 00 01 02.
void PutBigEndian32(std::string& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

constexpr size_t DesBlock = 8;
constexpr size_t SaltLength = 8;

// The IV: DES's pre-IV (the key's second half) XOR the salt; AES's boots,
// time and salt (RFC 3826 3.1.2.1).
std::string InitialVector(TPrivProtocol protocol, std::string_view key, int32_t engineBoots,
                          int32_t engineTime, std::string_view salt) {
    std::string iv;
    if (protocol == TPrivProtocol::Des) {
        // A DES key here has 16 octets: the first 8 are the cipher's key and the last 8 the pre-IV
        // read here. The key must have all 16 and the salt 8, as the loop indexes both without
        // checking.
        iv.assign(key.substr(DesBlock, DesBlock));
        for (size_t i = 0; i < DesBlock; ++i)
            iv[i] = static_cast<char>(iv[i] ^ salt[i]);
        return iv;
    }
    // Four octets of boots, four of time and eight of salt make the 16 octets of an AES block.
    PutBigEndian32(iv, static_cast<uint32_t>(engineBoots));
    PutBigEndian32(iv, static_cast<uint32_t>(engineTime));
    iv.append(salt);
    return iv;
}

// Runs either direction over the whole input. OpenSSL reads as many key octets as the cipher
// needs, so for DES the pre-IV half of the key is left alone. The IV is taken by value so that
// this copy can be wiped.
std::string RunCipher(TPrivProtocol protocol, std::string_view key, std::string iv,
                      std::string_view input, bool encrypt) {
    const EVP_CIPHER* cipher = CipherOf(protocol);
    std::unique_ptr<EVP_CIPHER_CTX, TCipherContextFree> context(EVP_CIPHER_CTX_new());
    const auto* keyOctets = reinterpret_cast<const unsigned char*>(key.data());
    const auto* ivOctets = reinterpret_cast<const unsigned char*>(iv.data());
    if (!context ||
        EVP_CipherInit_ex(context.get(), cipher, nullptr, keyOctets, ivOctets, encrypt) != 1)
        ThrowCryptoFailure("start a cipher");
    // The context has its own copy of the IV once it is initialised, so this one can go.
    OPENSSL_cleanse(iv.data(), iv.size());
    // Without padding the output is as long as the input. DES then needs a multiple of 8 octets,
    // or the final call fails and throws; AES in CFB mode takes any length.
    EVP_CIPHER_CTX_set_padding(context.get(), 0);
    std::string out(input.size() + DesBlock, '\0');
    int written = 0;
    int last = 0;
    auto* outOctets = reinterpret_cast<unsigned char*>(out.data());
    if (EVP_CipherUpdate(context.get(), outOctets, &written,
                         reinterpret_cast<const unsigned char*>(input.data()),
                         static_cast<int>(input.size())) != 1 ||
        EVP_CipherFinal_ex(context.get(), outOctets + written, &last) != 1)
        ThrowCryptoFailure("run a cipher");
    out.resize(static_cast<size_t>(written + last));
    return out;
}

bool IsCiscoExtension(TPrivProtocol protocol) {
    return protocol == TPrivProtocol::Aes192C || protocol == TPrivProtocol::Aes256C;
}

} // namespace

const char* SecurityLevelName(TSecurityLevel level) {
    switch (level) {
    case TSecurityLevel::NoAuthNoPriv: return "noAuthNoPriv";
    case TSecurityLevel::AuthNoPriv: return "authNoPriv";
    case TSecurityLevel::AuthPriv: return "authPriv";
    }
    return "";
}

// The length of the digest field in a message, shorter than the hash itself: SHA-256 gives 32
// octets, of which 24 are sent. Datagram sizes its placeholder by this and AuthDigest cuts by it,
// so the two always agree.
size_t AuthParameterLength(TAuthProtocol protocol) {
    switch (protocol) {
    case TAuthProtocol::None: return 0;
    case TAuthProtocol::Md5:
    case TAuthProtocol::Sha1: return 12;
    case TAuthProtocol::Sha224: return 16;
    case TAuthProtocol::Sha256: return 24;
    case TAuthProtocol::Sha384: return 32;
    case TAuthProtocol::Sha512: return 48;
    }
    return 0;
}

// Counts the octets of key material, which for DES is 16 although the cipher uses 8, because the
// other 8 are the pre-IV.
size_t PrivKeyLength(TPrivProtocol protocol) {
    switch (protocol) {
    case TPrivProtocol::None: return 0;
    case TPrivProtocol::Des:
    case TPrivProtocol::Aes128: return 16;
    case TPrivProtocol::Aes192:
    case TPrivProtocol::Aes192C: return 24;
    case TPrivProtocol::Aes256:
    case TPrivProtocol::Aes256C: return 32;
    }
    return 0;
}

TSecretOctets& TSecretOctets::operator=(const TSecretOctets& other) {
    // Without this test, assigning an object to itself would wipe the secret before copying it.
    if (this != &other) {
        Wipe();
        FOctets = other.FOctets;
    }
    return *this;
}

// Copies and then wipes the source, because moving a std::string may leave a short secret's
// characters in the old object's buffer.
TSecretOctets::TSecretOctets(TSecretOctets&& other) noexcept : FOctets(other.FOctets) {
    other.Wipe();
}

TSecretOctets& TSecretOctets::operator=(TSecretOctets&& other) noexcept {
    if (this != &other) {
        Wipe();
        FOctets = other.FOctets;
        other.Wipe();
    }
    return *this;
}

TSecretOctets::~TSecretOctets() {
    Wipe();
}

void TSecretOctets::Wipe() {
    // Must come before clear, which sets the size to zero and would leave nothing to overwrite.
    OPENSSL_cleanse(FOctets.data(), FOctets.size());
    FOctets.clear();
}

// Hashes the passphrase repeated to exactly 1048576 octets, in 16384 chunks of 64. This is the
// slow part of key derivation, which the session's key cache spares later requests.
TSecretOctets PasswordToKey(TAuthProtocol protocol, std::string_view passphrase) {
    // An empty passphrase would make the modulo below a division by zero.
    if (passphrase.empty()) throw std::invalid_argument("an empty passphrase makes no key");
    std::unique_ptr<EVP_MD_CTX, TDigestContextFree> context(EVP_MD_CTX_new());
    if (!context || EVP_DigestInit_ex(context.get(), HashOf(protocol), nullptr) != 1)
        ThrowCryptoFailure("start a digest");
    constexpr size_t Megabyte = 1048576;
    constexpr size_t Chunk = 64;
    unsigned char chunk[Chunk];
    size_t index = 0;
    for (size_t done = 0; done < Megabyte; done += Chunk) {
        // The index runs on across chunks: with a passphrase of 10 octets, the second chunk starts
        // at 64 % 10, its fifth octet.
        for (unsigned char& octet : chunk)
            octet = static_cast<unsigned char>(passphrase[index++ % passphrase.size()]);
        if (EVP_DigestUpdate(context.get(), chunk, Chunk) != 1) ThrowCryptoFailure("hash");
    }
    OPENSSL_cleanse(chunk, Chunk);
    std::string key(EVP_MAX_MD_SIZE, '\0');
    unsigned int size = 0;
    if (EVP_DigestFinal_ex(context.get(), reinterpret_cast<unsigned char*>(key.data()), &size) != 1)
        ThrowCryptoFailure("finish a digest");
    key.resize(size);
    return TSecretOctets(std::move(key));
}

// The engine ID between two copies of the key ties the result to one agent, so the same passphrase
// gives each engine its own key.
TSecretOctets LocaliseKey(TAuthProtocol protocol, std::string_view ku, std::string_view engineId) {
    return TSecretOctets(Digest(protocol, {ku, engineId, ku}));
}

TSecretOctets LocalisedKey(TAuthProtocol protocol, std::string_view passphrase,
                           std::string_view engineId) {
    const TSecretOctets ku = PasswordToKey(protocol, passphrase);
    return LocaliseKey(protocol, ku.View(), engineId);
}

// SHA-1 gives 20 octets: AES-128 uses the first 16 with no extra round, while AES-256 needs one
// round to reach 40 and keeps 32.
TSecretOctets PrivacyKey(TAuthProtocol auth, TPrivProtocol priv, std::string_view passphrase,
                         std::string_view engineId) {
    const size_t needed = PrivKeyLength(priv);
    std::string key(LocalisedKey(auth, passphrase, engineId).View());
    while (key.size() < needed) {
        // Each round appends as much as the hash gives: Cisco's way takes the
        // key so far as a passphrase and localises it anew, the other hashes
        // the key so far.
        const TSecretOctets more = IsCiscoExtension(priv)
                                       ? LocalisedKey(auth, key, engineId)
                                       : TSecretOctets(Digest(auth, {key}));
        key.append(more.View());
    }
    // The surplus is wiped before the resize, which would only shorten the string and leave those
    // octets in memory.
    OPENSSL_cleanse(key.data() + needed, key.size() - needed);
    key.resize(needed);
    return TSecretOctets(std::move(key));
}

std::string AuthDigest(TAuthProtocol protocol, std::string_view key, std::string_view message) {
    std::string out(EVP_MAX_MD_SIZE, '\0');
    unsigned int size = 0;
    if (HMAC(HashOf(protocol), key.data(), static_cast<int>(key.size()),
             reinterpret_cast<const unsigned char*>(message.data()), message.size(),
             reinterpret_cast<unsigned char*>(out.data()), &size) == nullptr)
        ThrowCryptoFailure("compute an HMAC");
    // Only the leading octets of the HMAC are kept, as many as the message field holds. The
    // session's passphrase fingerprints, made with SHA-256, are cut to 24 octets in the same way.
    out.resize(AuthParameterLength(protocol));
    return out;
}

bool DigestsEqual(std::string_view a, std::string_view b) {
    // The lengths are compared first because CRYPTO_memcmp takes a single length for both. Its
    // running time does not depend on where the contents differ.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

// Gives 8 octets either way. A counter of 0x0000000100000002 becomes 00000001 00000002 for AES;
// for DES with boots of 5 it becomes 00000005 00000002, the counter's upper half being dropped.
// The caller must change the counter for each message.
std::string PrivacySalt(TPrivProtocol protocol, int32_t engineBoots, uint64_t counter) {
    std::string salt;
    if (protocol == TPrivProtocol::Des) {
        PutBigEndian32(salt, static_cast<uint32_t>(engineBoots));
        PutBigEndian32(salt, static_cast<uint32_t>(counter));
    } else {
        PutBigEndian32(salt, static_cast<uint32_t>(counter >> 32));
        PutBigEndian32(salt, static_cast<uint32_t>(counter));
    }
    return salt;
}

std::string EncryptScopedPdu(TPrivProtocol protocol, std::string_view key, int32_t engineBoots,
                             int32_t engineTime, std::string_view salt,
                             std::string_view plaintext) {
    std::string padded(plaintext);
    // DES works on whole blocks: 53 octets leave a remainder of 5 and get 3 zeros to make 56,
    // while a multiple of 8 gets none. ParseScopedPdu ignores the extra octets after the SEQUENCE.
    if (protocol == TPrivProtocol::Des && padded.size() % DesBlock != 0)
        padded.append(DesBlock - padded.size() % DesBlock, '\0');
    std::string out = RunCipher(protocol, key, InitialVector(protocol, key, engineBoots,
                                                             engineTime, salt),
                                padded, true);
    OPENSSL_cleanse(padded.data(), padded.size());
    return out;
}

std::string DecryptScopedPdu(TPrivProtocol protocol, std::string_view key, int32_t engineBoots,
                             int32_t engineTime, std::string_view salt,
                             std::string_view ciphertext) {
    // These lengths are checked first because the salt and ciphertext come from the received
    // message, and InitialVector indexes the salt and key directly. An empty result instead of an
    // exception lets the session ignore the datagram and go on waiting.
    if (salt.size() != SaltLength || key.size() < PrivKeyLength(protocol)) return {};
    if (protocol == TPrivProtocol::Des && ciphertext.size() % DesBlock != 0) return {};
    return RunCipher(protocol, key, InitialVector(protocol, key, engineBoots, engineTime, salt),
                     ciphertext, false);
}
