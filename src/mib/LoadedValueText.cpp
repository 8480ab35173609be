// SPDX-License-Identifier: GPL-3.0-or-later
#include "mib/LoadedValueText.h"

#include "core/BerTypes.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string WithUnits(std::string text, const TMibObject& object) {
    if (!object.Units.empty()) text.append(" ").append(object.Units);
    return text;
}

// Which wire tags each syntax is shown by its definition for; another tag is
// a wrong type, which net-snmp shows by the tag alone. A syntax the parser
// could not resolve (its convention's module is missing) takes the tag's own
// rendering with the definition's enumerations, hint and units.
bool TagFits(TMibSyntax syntax, int32_t tag) {
    switch (syntax) {
    case TMibSyntax::Other:
        return tag == TagInteger || tag == TagCounter || tag == TagGauge || tag == TagTimeTicks ||
               tag == TagCounter64 || tag == TagOctetString;
    case TMibSyntax::Integer:
    case TMibSyntax::Integer32: return tag == TagInteger;
    case TMibSyntax::Counter: return tag == TagCounter;
    case TMibSyntax::Gauge:
    case TMibSyntax::Unsigned32:
    case TMibSyntax::UInteger: return tag == TagGauge;
    case TMibSyntax::TimeTicks: return tag == TagTimeTicks;
    case TMibSyntax::Counter64: return tag == TagCounter64;
    default: return false;
    }
}

std::string Printf(const char* format, unsigned long long value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// Moves a decimal point "shift" digits in from the right, padding with
// zeros: "1234" by 2 is "12.34", "5" by 3 is ".005".
std::string ShiftDecimal(std::string digits, size_t shift) {
    if (shift <= digits.size()) {
        digits.insert(digits.size() - shift, ".");
        return digits;
    }
    return "." + std::string(shift - digits.size(), '0') + digits;
}

// The characters of an "a" or "t" part: printable ones and white space as
// they are, any other octet as a dot.
void AppendAscii(std::string& out, std::string_view octets) {
    for (unsigned char c : octets) out += (std::isprint(c) || std::isspace(c)) ? static_cast<char>(c) : '.';
}

// BITS: the octets in hexadecimal, then each set bit by its name. Once a
// bit's name is found, the search for the next bit goes on from there, as
// net-snmp's does.
std::string FormatBits(const TMibObject& object, std::string_view octets) {
    std::string text;
    for (unsigned char c : octets) text += Printf("%02llX ", c);
    size_t from = 0;
    for (size_t i = 0; i < octets.size(); ++i) {
        for (int bit = 0; bit < 8; ++bit) {
            if (!(static_cast<unsigned char>(octets[i]) & (0x80 >> bit))) continue;
            const int64_t number = static_cast<int64_t>(i * 8 + bit);
            const TMibEnum* name = nullptr;
            for (; from < object.Enums.size(); ++from)
                if (object.Enums[from].Value == number) {
                    name = &object.Enums[from];
                    break;
                }
            text += name ? std::string(name->Label) + "(" + std::to_string(number) + ") " : std::to_string(number) + " ";
        }
    }
    return text;
}

} // namespace

std::optional<std::string> FormatIntegerHint(std::string_view hint, int64_t value, bool isUnsigned) {
    if (hint.empty()) return std::nullopt;
    const bool negative = !isUnsigned && value < 0;
    const unsigned long long magnitude =
        negative ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    std::string digits;
    switch (hint[0]) {
    case 'd': {
        size_t shift = 0;
        if (hint.size() > 1 && hint[1] == '-') {
            for (size_t i = 2; i < hint.size() && IsDigit(hint[i]) && shift < 100; ++i)
                shift = shift * 10 + static_cast<size_t>(hint[i] - '0');
        }
        digits = Printf("%llu", magnitude);
        if (shift) digits = ShiftDecimal(digits, shift);
        return negative ? "-" + digits : digits;
    }
    case 'x': return (negative ? "-" : "") + Printf("%llx", magnitude);
    case 'o': return (negative ? "-" : "") + Printf("%llo", magnitude);
    case 'b':
        for (uint32_t bit = 0x80000000u; bit; bit >>= 1) digits += (static_cast<uint64_t>(value) & bit) ? '1' : '0';
        return digits;
    default: return std::nullopt;
    }
}

std::optional<std::string> FormatOctetsHint(std::string_view hint, std::string_view octets) {
    std::string out;
    size_t h = 0, pos = 0;
    char code = 'd', separator = 0, terminator = 0;
    size_t width = 1;
    // A separator or terminator is any character but a digit or "*", and but
    // a format letter where no width was given before it.
    const auto takesMark = [&](size_t givenWidth) {
        if (h >= hint.size()) return false;
        const char c = hint[h];
        if (c == '*' || IsDigit(c)) return false;
        return givenWidth != 0 || (c != 'x' && c != 'd' && c != 'o');
    };
    while (pos < octets.size()) {
        size_t repeat = 1;
        if (h < hint.size()) {
            if (hint[h] == '*') {
                repeat = static_cast<unsigned char>(octets[pos++]);
                ++h;
            }
            size_t given = 0;
            while (h < hint.size() && IsDigit(hint[h]) && given < 100000) given = given * 10 + (hint[h++] - '0');
            if (h >= hint.size()) return std::nullopt;
            code = hint[h++];
            separator = takesMark(given) ? hint[h++] : 0;
            terminator = takesMark(given) ? hint[h++] : 0;
            width = given == 0 ? 1 : given;
        }
        if (code != 'x' && code != 'd' && code != 'o' && code != 'a' && code != 't') return std::nullopt;
        for (; repeat && pos < octets.size(); --repeat) {
            if (code == 'a' || code == 't') {
                const size_t take = std::min(width, octets.size() - pos);
                AppendAscii(out, octets.substr(pos, take));
                pos += take;
            } else {
                // A number wider than 8 octets cannot be shown; net-snmp's
                // long keeps the low ones.
                unsigned long long value = 0;
                for (size_t i = 0; i < width && pos < octets.size(); ++i)
                    value = (value << 8) | static_cast<unsigned char>(octets[pos++]);
                out += Printf(code == 'x' ? "%llx" : code == 'o' ? "%llo" : "%llu", value);
            }
            if (pos < octets.size() && separator) out += separator;
        }
        if (terminator && pos < octets.size()) out += terminator;
    }
    return out;
}

std::optional<std::string> FormatLoadedInteger(const TMibObject& object, int32_t tag, int64_t value) {
    if (!TagFits(object.Syntax, tag)) return std::nullopt;
    for (const auto& e : object.Enums)
        if (e.Value == value) return WithUnits(std::string(e.Label) + "(" + std::to_string(value) + ")", object);
    if (tag == TagInteger) {
        if (auto hinted = FormatIntegerHint(object.Hint, value, false)) return WithUnits(*hinted, object);
    }
    if (object.Units.empty()) return std::nullopt;
    return WithUnits(std::to_string(value), object);
}

std::optional<std::string> FormatLoadedUnsigned(const TMibObject& object, int32_t tag, uint64_t value) {
    if (!TagFits(object.Syntax, tag)) return std::nullopt;
    if (tag == TagGauge) {
        if (auto hinted = FormatIntegerHint(object.Hint, static_cast<int64_t>(value), true))
            return WithUnits(*hinted, object);
    }
    if (object.Units.empty()) return std::nullopt;
    return WithUnits(std::to_string(value), object);
}

std::optional<std::string> FormatLoadedOctets(const TMibObject& object, std::string_view octets) {
    if (object.Syntax == TMibSyntax::Bits) return FormatBits(object, octets);
    if (object.Syntax != TMibSyntax::OctetString && object.Syntax != TMibSyntax::Other) return std::nullopt;
    if (object.Hint.empty()) return std::nullopt;
    auto hinted = FormatOctetsHint(object.Hint, octets);
    if (!hinted) return std::nullopt;
    return WithUnits(*hinted, object);
}
