// SPDX-License-Identifier: GPL-3.0-or-later
#include "mib/ValueFormat.h"

#include "core/BerTypes.h"
#include "core/Exceptions.h"
#include "core/TextInteger.h"

#include <cstdio>

namespace {

unsigned Octet(std::string_view octets, size_t index) {
    return static_cast<unsigned char>(octets[index]);
}

} // namespace

std::string GetValueTypeName(int32_t typeNumber) {
    switch (typeNumber) {
    case TagInteger:
        return "Integer";
    case TagOctetString:
        return "String";
    case TagOid:
        return "OID";
    case TagIpAddress:
        return "IpAddress";
    case TagCounter:
        return "Counter";
    case TagGauge:
        return "Gauge";
    case TagTimeTicks:
        return "Timeticks";
    case TagCounter64:
        return "Counter64";
    case TagNoSuchObject:
        return "noSuchObject";
    case TagNoSuchInstance:
        return "noSuchInstance";
    case TagEndOfMibView:
        return "endOfMibView";
    default:
        return IntegerToText(typeNumber);
    }
}

std::string FormatHexOctets(std::string_view octets) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(octets.size() * 3);
    for (size_t i = 0; i < octets.size(); ++i) {
        const unsigned octet = Octet(octets, i);
        if (i > 0) text += ':';
        text += Digits[octet >> 4];
        text += Digits[octet & 0x0F];
    }
    return text;
}

std::string FormatDateAndTime(std::string_view octets) {
    // Eleven octets carry the offset from UTC that net-snmp's agent and
    // others send; refusing it would end a Walk at every such date.
    if (octets.size() != 8 && octets.size() != 11) throw EAbort("Not 8");
    // An offset needs its direction; without one the value is no date, and is
    // shown as its octets, as a date of another length is.
    if (octets.size() == 11 && octets[8] != '+' && octets[8] != '-') return FormatHexOctets(octets);
    // Widest output: a five-digit year, three-digit fields and the offset.
    char text[64];
    int length =
        std::snprintf(text, sizeof text, "%.4u-%.2u-%.2u %.2u:%.2u.%.2u",
                      Octet(octets, 0) * 256 + Octet(octets, 1), Octet(octets, 2), Octet(octets, 3),
                      Octet(octets, 4), Octet(octets, 5), Octet(octets, 6));
    std::string result(text, static_cast<size_t>(length));
    if (octets.size() == 11) {
        length = std::snprintf(text, sizeof text, " %c%.2u:%.2u", octets[8], Octet(octets, 9),
                               Octet(octets, 10));
        result.append(text, static_cast<size_t>(length));
    }
    return result;
}
