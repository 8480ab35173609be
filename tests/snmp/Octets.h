// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Octet strings for the tests, written and read as hexadecimal.

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "support/SnmpPackets.h"

// "30 0E 06" -> the three octets, and back: the test support's hex codec,
// under the short names these tests read best with.
inline std::string Octets(std::string_view hex) { return testsupport::HexToOctets(hex); }
inline std::string HexOf(std::string_view octets) { return testsupport::OctetsToHex(octets); }

// A captured datagram from tests/data: hex lines, "#" lines are comments.
inline std::string ReadHexFixture(const std::string& name) {
    std::ifstream file(std::string(TOLVANE_TEST_DATA_DIR) + "/" + name);
    if (!file) throw std::runtime_error("missing fixture " + name);
    std::string line, hex;
    while (std::getline(file, line))
        if (line.empty() || line[0] != '#') hex += line + ' ';
    return Octets(hex);
}
