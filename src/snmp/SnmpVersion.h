// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The SNMP versions this program speaks, one row each: everything that differs
// between them is read from here, by the version box, the settings, the
// driver and the client. A new version is a new row and the code it names.

#include <cstdint>
#include <span>
#include <string_view>

// PDU tags as the numbers the message stores.
constexpr int32_t GetRequestPdu = 0xA0;
constexpr int32_t GetNextRequestPdu = 0xA1;
constexpr int32_t GetResponsePdu = 0xA2;
constexpr int32_t GetBulkRequestPdu = 0xA5; // version 2c on

enum class TSnmpVersion { V1, V2c, V3 };

// The largest UDP datagram over IPv4: what a GetBulk reply may fill.
constexpr int32_t LargestUdpDatagram = 65507;

struct TSnmpVersionRow {
    TSnmpVersion Version;
    int32_t WireNumber;      // the message's version field
    std::string_view Text;   // in the Version box and the settings file
    int32_t ReplyBufferSize; // the receive buffer its replies need
    int32_t GetPdu;          // how a Get asks
    int32_t WalkPdu;         // how each step of a Walk asks
};

// In the Version box's order; the first row is what a settings file without a
// version means. Version 1 keeps the buffer it always had.
inline constexpr TSnmpVersionRow SnmpVersions[] = {
    {TSnmpVersion::V1, 0, "1", 8192, GetRequestPdu, GetNextRequestPdu},
    {TSnmpVersion::V2c, 1, "2c", LargestUdpDatagram, GetRequestPdu, GetBulkRequestPdu},
    // Its messages go through the USM session, which asks as version 2c does.
    {TSnmpVersion::V3, 3, "3", LargestUdpDatagram, GetRequestPdu, GetBulkRequestPdu},
};

constexpr const TSnmpVersionRow& VersionRow(TSnmpVersion version) {
    for (const TSnmpVersionRow& row : SnmpVersions)
        if (row.Version == version) return row;
    return SnmpVersions[0];
}

// The message's version field of each version.
constexpr int32_t SnmpVersion1 = VersionRow(TSnmpVersion::V1).WireNumber;
constexpr int32_t SnmpVersion2c = VersionRow(TSnmpVersion::V2c).WireNumber;
constexpr int32_t Version1BufferSize = VersionRow(TSnmpVersion::V1).ReplyBufferSize;

// The receive buffer a query with this version field needs; a field no row
// has gets the largest.
constexpr int32_t ReplyBufferSize(int32_t wireNumber) {
    for (const TSnmpVersionRow& row : SnmpVersions)
        if (row.WireNumber == wireNumber) return row.ReplyBufferSize;
    return LargestUdpDatagram;
}
