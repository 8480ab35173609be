#pragma once
// Octet strings for the tests, written and read as hexadecimal.

#include <cctype>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

// "30 0E 06" -> the three octets; blanks between the pairs are ignored.
inline std::string Octets(std::string_view hex) {
    std::string out;
    int pending = -1;
    for (char c : hex) {
        if (std::isspace(static_cast<unsigned char>(c))) continue;
        int digit = std::isdigit(static_cast<unsigned char>(c))
                        ? c - '0'
                        : std::toupper(static_cast<unsigned char>(c)) - 'A' + 10;
        if (digit < 0 || digit > 15) throw std::invalid_argument("not hex: " + std::string(hex));
        if (pending < 0) {
            pending = digit;
        } else {
            out.push_back(static_cast<char>(pending * 16 + digit));
            pending = -1;
        }
    }
    if (pending >= 0) throw std::invalid_argument("odd hex: " + std::string(hex));
    return out;
}

// The octets as "30 0E 06", for readable failure messages.
inline std::string HexOf(std::string_view octets) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string text;
    for (unsigned char c : octets) {
        if (!text.empty()) text.push_back(' ');
        text.push_back(Digits[c >> 4]);
        text.push_back(Digits[c & 15]);
    }
    return text;
}

// A captured datagram from tests/data: hex lines, "#" lines are comments.
inline std::string ReadHexFixture(const std::string& name) {
    std::ifstream file(std::string(TOLVANE_TEST_DATA_DIR) + "/" + name);
    if (!file) throw std::runtime_error("missing fixture " + name);
    std::string line, hex;
    while (std::getline(file, line))
        if (line.empty() || line[0] != '#') hex += line + ' ';
    return Octets(hex);
}
