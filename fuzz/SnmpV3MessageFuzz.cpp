// SPDX-License-Identifier: GPL-3.0-or-later
// The version 3 message parser on arbitrary datagrams: the header, the USM
// parameters, the digest check and the encrypted scopedPDU, decrypted with
// the keys of the seeds' user (captured by capture-v3.sh) for whatever engine
// the input names.
#include "snmp/SnmpV3Message.h"
#include "snmp/UsmKeys.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// The megabyte hashes once; localising per input is one more digest.
const TSecretOctets& AuthKu() {
    static const TSecretOctets ku = PasswordToKey(TAuthProtocol::Sha256, "fuzzuser auth key");
    return ku;
}
const TSecretOctets& PrivKu() {
    static const TSecretOctets ku = PasswordToKey(TAuthProtocol::Sha256, "fuzzuser priv key");
    return ku;
}

void ReadScopedPdu(const std::string& octets) {
    if (const auto scoped = ParseScopedPdu(octets)) (void)PduRequestId(scoped->Pdu);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string datagram(reinterpret_cast<const char*>(data), size);
    const auto parsed = ParseV3Message(datagram);
    if (!parsed) return 0;
    const TSnmpV3Message& message = parsed->Message;
    const std::string& engine = message.Usm.EngineId;
    if (message.Flags & FlagAuth) {
        const TSecretOctets key = LocaliseKey(TAuthProtocol::Sha256, AuthKu().View(), engine);
        std::string zeroed = datagram;
        zeroed.replace(parsed->AuthParametersOffset, message.Usm.AuthParameters.size(),
                       message.Usm.AuthParameters.size(), '\0');
        (void)DigestsEqual(AuthDigest(TAuthProtocol::Sha256, key.View(), zeroed),
                           message.Usm.AuthParameters);
    }
    if (!(message.Flags & FlagPriv)) {
        ReadScopedPdu(message.ScopedPdu);
        return 0;
    }
    const TSecretOctets key = LocaliseKey(TAuthProtocol::Sha256, PrivKu().View(), engine);
    for (TPrivProtocol priv : {TPrivProtocol::Aes128, TPrivProtocol::Des})
        ReadScopedPdu(DecryptScopedPdu(priv, key.View().substr(0, 16), message.Usm.EngineBoots,
                                       message.Usm.EngineTime, message.Usm.PrivParameters,
                                       message.ScopedPdu));
    return 0;
}
