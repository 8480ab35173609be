// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Display texts for what a reply carries: the name of a value's type and the
// renderers for raw octet values. Octet texts hold one octet per character,
// every value 0..255 allowed.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// "Integer", "String", "OID", "IpAddress", "Counter", "Gauge", "Timeticks"
// for the BER tags 2, 4, 6, 64..67, "Counter64" for 70, and the exceptions
// "noSuchObject", "noSuchInstance", "endOfMibView" for 128..130; any other
// number as signed decimal.
std::string GetValueTypeName(int32_t typeNumber);
// Two upper-case hexadecimal digits per octet, joined by ":".
std::string FormatHexOctets(std::string_view octets);

// A DateAndTime value: eight octets give "YYYY-MM-DD hh:mm.ss"; eleven octets
// add " " and the offset from UTC as direction, hours ":" minutes, for example
// "2024-03-15 13:45.30 +01:00". Any other length raises EAbort "Not 8".
std::string FormatDateAndTime(std::string_view octets);
