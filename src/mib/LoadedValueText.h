// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Values of objects a loaded module defines, rendered as net-snmp's tools
// render them (snmpwalk -Ob -OS -Ot, the text after the type label, less the
// quotes around a string): enumerations as "name(n)", DISPLAY-HINTs, units
// after the value. Each function gives nullopt when the definition says
// nothing that applies to this value, and the row keeps its usual text.

#include "mib/MibCatalogFile.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A value of one of the integer types (INTEGER, Counter32, Gauge32,
// TimeTicks, Counter64) with its BER tag; a tag the object's syntax does not
// take gives nullopt, as net-snmp then shows the value by its wire type.
std::optional<std::string> FormatLoadedInteger(const TMibObject& object, int32_t tag, int64_t value);
std::optional<std::string> FormatLoadedUnsigned(const TMibObject& object, int32_t tag, uint64_t value);

// An OCTET STRING (or BITS) value's octets.
std::optional<std::string> FormatLoadedOctets(const TMibObject& object, std::string_view octets);

// The text of an integer by an integer DISPLAY-HINT ("d", "d-2", "x", "o", "b");
// nullopt for any other hint.
std::optional<std::string> FormatIntegerHint(std::string_view hint, int64_t value, bool isUnsigned);

// The text of octets by an OCTET STRING DISPLAY-HINT ("1x:", "255a",
// "2d-1d-1d,1d:1d:1d.1d", "*1x:"); nullopt when the hint is malformed.
std::optional<std::string> FormatOctetsHint(std::string_view hint, std::string_view octets);
