// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SNMP messages (version 1 and 2c) assembled and read by hand, for the fake agent and
// the snmpd launcher. Kept apart from the codec under test on purpose: a
// fixture built with the code it checks would agree with any fault in it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// "30 00", "3000" or "30:00" (either case) to octets; throws
// std::invalid_argument on anything else.
std::string HexToOctets(std::string_view hex);
// Octets as uppercase hexadecimal pairs separated by single spaces.
std::string OctetsToHex(std::string_view octets);

// BER pieces.
std::string BerLength(size_t length);
std::string BerItem(uint8_t tag, std::string_view content);
std::string BerIntegerContent(int64_t value);   // minimal two's complement
std::string BerUnsignedContent(uint64_t value); // minimal, a leading 00 when the top bit is set
std::string BerOidContent(std::string_view dottedOid); // "1.3.6.1" (a leading dot is allowed)
std::string BerIpContent(std::string_view dottedAddress);

// One binding of a message: its OID and the value's tag and raw content
// octets (not decoded), as they stand in the datagram.
struct RawBinding {
    std::string oid;
    uint8_t tag = 0x04;
    std::string content;
};

// Bindings by value type, for readable fixtures.
RawBinding OctetsBinding(std::string oid, std::string octets);
RawBinding IntegerBinding(std::string oid, int64_t value);
RawBinding OidBinding(std::string oid, std::string_view valueOid);
RawBinding IpBinding(std::string oid, std::string_view address);
RawBinding UnsignedBinding(std::string oid, uint8_t tag, uint64_t value); // 0x41..0x43
RawBinding NullBinding(std::string oid);
// A version 2c exception (0x80 noSuchObject, 0x81 noSuchInstance,
// 0x82 endOfMibView): the tag with no content.
RawBinding ExceptionBinding(std::string oid, uint8_t tag);

constexpr uint8_t GetRequestTag = 0xA0;
constexpr uint8_t GetNextRequestTag = 0xA1;
constexpr uint8_t GetResponseTag = 0xA2;
constexpr uint8_t GetBulkRequestTag = 0xA5; // version 2c: non-repeaters and
                                            // max-repetitions stand in the error fields
constexpr uint8_t NoSuchObjectTag = 0x80;
constexpr uint8_t NoSuchInstanceTag = 0x81;
constexpr uint8_t EndOfMibViewTag = 0x82;
constexpr int64_t Version2cField = 1; // the version field of a version 2c message

struct MessageFields {
    int64_t version = 0;
    std::string community = "tarnel";
    uint8_t pduTag = GetResponseTag;
    int64_t requestId = 0;
    int64_t errorStatus = 0;
    int64_t errorIndex = 0;
};

std::string BuildMessage(const MessageFields& fields, const std::vector<RawBinding>& bindings);
// A GetResponse with community "tarnel" unless given.
std::string BuildGetResponse(const std::vector<RawBinding>& bindings, int64_t errorStatus = 0,
                             int64_t errorIndex = 0, int64_t requestId = 0,
                             std::string community = "tarnel");
// A request with one binding whose value is an empty OCTET STRING.
std::string BuildRequest(std::string_view oid, uint8_t pduTag = GetRequestTag,
                         std::string community = "tarnel", int64_t requestId = 0);

// A request-id as wide as every one TSnmpClient sends (four octets): a reply
// built with it keeps its size when the fake agent gives it the request's.
constexpr int64_t FullWidthRequestId = 0x7FFFFFFF;

// The message with its request-id replaced, its outer and PDU lengths moved
// by the difference (keeping their form: short, or long with as many octets
// as before when the value still fits). Only the header up to the request-id
// must be whole: a message cut short after it keeps its cut. nullopt when
// the octets are not shaped like a message that far.
std::optional<std::string> WithRequestId(std::string_view message, int64_t requestId);

struct ParsedMessage {
    MessageFields fields;
    std::vector<RawBinding> bindings;
};

// Reads a well-formed message of either version strictly: nullopt for anything that is
// not one (wrong tags, lengths past the end, trailing octets). Cheap enough
// to answer a long walk from a responder.
std::optional<ParsedMessage> ParseMessage(std::string_view octets);

} // namespace testsupport
