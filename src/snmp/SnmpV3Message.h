// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The version 3 message (RFC 3412 6, RFC 3414 2.4): the header, the USM
// security parameters and the scopedPDU, plain or encrypted. Built from and
// parsed into plain fields; the parse reads hostile octets within bounds and
// says no to anything not shaped like a message.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

constexpr int32_t SnmpVersion3 = 3;
constexpr int32_t UsmSecurityModel = 3;
constexpr int32_t ReportPdu = 0xA8;

// msgFlags (RFC 3412 6.4).
constexpr uint8_t FlagAuth = 0x01;
constexpr uint8_t FlagPriv = 0x02;
constexpr uint8_t FlagReportable = 0x04;

struct TUsmParameters {
    std::string EngineId;
    int32_t EngineBoots = 0;
    int32_t EngineTime = 0;
    std::string UserName;
    std::string AuthParameters; // the digest, or zeros while it is computed
    std::string PrivParameters; // the salt
};

struct TSnmpV3Message {
    int32_t MessageId = 0;
    int32_t MaxSize = 65507;
    uint8_t Flags = 0;
    int32_t SecurityModel = UsmSecurityModel;
    TUsmParameters Usm;
    // With FlagPriv the encrypted scopedPDU, otherwise the scopedPDU's
    // SEQUENCE as it is.
    std::string ScopedPdu;
};

struct TScopedPdu {
    std::string ContextEngineId;
    std::string ContextName;
    std::string Pdu; // the PDU's whole item, tag first
};

// The message's octets, and where in them the authentication parameters'
// content starts, for the digest to be written into.
struct TBuiltV3Message {
    std::string Octets;
    size_t AuthParametersOffset = 0;
};

TBuiltV3Message BuildV3Message(const TSnmpV3Message& message);
std::string BuildScopedPdu(const TScopedPdu& scoped);

// A parsed message, and the offset of its authentication parameters' content
// in the datagram, where the digest is checked with zeros in their place.
struct TParsedV3Message {
    TSnmpV3Message Message;
    size_t AuthParametersOffset = 0;
};

// No result for anything but a complete version 3 message with the USM:
// wrong tags, lengths past their container, integers out of range, octets
// after the message.
std::optional<TParsedV3Message> ParseV3Message(std::string_view datagram);
// A scopedPDU in plain form; octets after its SEQUENCE (DES padding) are
// ignored. The PDU must be a constructed item of the context tag class.
std::optional<TScopedPdu> ParseScopedPdu(std::string_view octets);

// The request-id of a PDU item, read as the PDU's first INTEGER.
std::optional<int32_t> PduRequestId(std::string_view pdu);
