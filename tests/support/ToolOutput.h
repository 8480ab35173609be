// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading what net-snmp's query tools print with SnmpToolArgs' options, and
// turning it into the value-type number and value text the engine gives for
// the same object.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// One "OID = TYPE: value" line (continuation lines of a long Hex-STRING
// joined). The OID is without its leading dot; Type is the tool's word
// ("INTEGER", "Hex-STRING", "OID", "Timeticks", ...), empty for an empty
// octet string, which the tool prints as "".
struct ToolBinding {
    std::string oid;
    std::string type;
    std::string value;
};

// Every binding line of the output; lines that are not bindings (an error
// report, "End of MIB") are skipped.
std::vector<ToolBinding> ParseToolOutput(std::string_view output);

struct EngineValue {
    int32_t type = 0;  // the BER tag number: 2, 4, 5, 6, 64..67, 70, 128..130
    std::string value; // the text the engine decodes: raw octets for strings
    bool operator==(const EngineValue&) const = default;
};

// The engine's reading of a tool binding: Hex-STRING becomes its octets,
// every zero octet kept; "Timeticks: (n) ..." becomes n; an OID loses its
// leading dot; an exception of version 2c ("No Such Object available ...")
// becomes its tag with an empty value. Throws std::invalid_argument for a type it does not know.
EngineValue ToEngineValue(const ToolBinding& binding);

// Whether oid lies in a table that lists the asker itself: its UDP socket,
// whose port differs between two askers, and its process. A Walk of the whole
// agent by us and by a tool differs there and nowhere else.
bool ListsTheAsker(std::string_view oid);

} // namespace testsupport
