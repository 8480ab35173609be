// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ToolOutput.h"

#include "support/SnmpPackets.h"

#include <map>
#include <stdexcept>

namespace testsupport {

namespace {

// Turns the printed output of the query tools into typed values in two steps. ParseToolOutput cuts
// the text into lines, starts a binding at each line that looks like one and glues the following
// lines of a long hex dump to it. ToEngineValue then maps the type word of one binding to a tag
// number and reshapes its text. The line helpers work on views into the caller's text, which must
// stay alive during the parse, while the bindings returned own their strings.
std::string Trimmed(std::string_view text) {
    const size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) return {};
    const size_t end = text.find_last_not_of(' ');
    return std::string(text.substr(start, end - start + 1));
}

// A final newline yields no extra empty line, but blank lines inside the text are kept, since they
// end a hex dump.
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        // Needed for a last line without a newline: npos + 1 wraps to 0, so nothing would be
        // removed and the loop would not end.
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

bool StartsBinding(std::string_view line) {
    return line.starts_with('.') && line.find(" = ") != std::string_view::npos;
}

// Expects a line that passed StartsBinding. ".1.3.6 = INTEGER: 5" has " = " at 6, so the OID is
// the 5 characters after the dot, and the rest starts at 9.
ToolBinding ParseBindingLine(std::string_view line) {
    const size_t equals = line.find(" = ");
    ToolBinding binding;
    binding.oid = std::string(line.substr(1, equals - 1));
    const std::string_view rest = line.substr(equals + 3);
    const size_t colon = rest.find(": ");
    if (rest == "\"\"") return binding; // an empty octet string has no type word
    // Without ": " the whole rest becomes the type. This is how NULL and the sentences for the
    // exceptions reach ToEngineValue; a colon left at the end by an empty value is cut off.
    if (colon == std::string_view::npos) {
        binding.type = Trimmed(rest);
        if (binding.type.ends_with(':')) binding.type.pop_back();
        return binding;
    }
    // The split is at the first ": ", so later ones stay in the value, as in STRING: "a: b".
    binding.type = std::string(rest.substr(0, colon));
    binding.value = std::string(rest.substr(colon + 2));
    return binding;
}

// "(12345) 0:02:03.45" -> "12345".
std::string TimeticksNumber(const std::string& value) {
    const size_t open = value.find('(');
    const size_t close = value.find(')');
    // Both parentheses must be there in this order, or the length computed below would wrap
    // around.
    if (open == std::string::npos || close == std::string::npos || close < open)
        throw std::invalid_argument("unreadable Timeticks: " + value);
    return value.substr(open + 1, close - open - 1);
}

} // namespace

std::vector<ToolBinding> ParseToolOutput(std::string_view output) {
    std::vector<ToolBinding> bindings;
    bool inBinding = false;
    for (const std::string_view line : Lines(output)) {
        if (StartsBinding(line)) {
            bindings.push_back(ParseBindingLine(line));
            // Stays true only while lines belong to the last binding, so text after an error
            // report or a blank line is not added to an earlier hex value.
            inBinding = true;
        } else if (inBinding && !line.empty() && bindings.back().type == "Hex-STRING") {
            // The space keeps the last octet of one line apart from the first of the next.
            bindings.back().value += " ";
            bindings.back().value += line;
        } else {
            inBinding = false;
        }
    }
    return bindings;
}

EngineValue ToEngineValue(const ToolBinding& binding) {
    static const std::map<std::string, int32_t> plainTypes = {
        {"INTEGER", 2}, {"IpAddress", 64}, {"Counter32", 65}, {"Gauge32", 66},
        {"NULL", 5},    {"Counter64", 70},
    };
    // What the tools print, with no type word, for the version 2c exceptions.
    static const std::map<std::string, int32_t> exceptions = {
        {"No Such Object available on this agent at this OID", 128},
        {"No Such Instance currently exists at this OID", 129},
        {"No more variables left in this MIB View (It is past the end of the MIB tree)", 130},
    };
    const std::string value = Trimmed(binding.value);
    // An empty type word stands for an empty octet string, tag 4.
    if (binding.type.empty()) return {4, {}};
    if (const auto found = exceptions.find(binding.type); found != exceptions.end())
        return {found->second, {}};
    if (binding.type == "Hex-STRING") return {4, HexToOctets(value)};
    // Removes one character at each end, the quotes, so "abc" in quotes becomes abc. A value
    // shorter than two characters is left as it is.
    if (binding.type == "STRING")
        return {4, value.size() >= 2 ? value.substr(1, value.size() - 2) : value};
    if (binding.type == "OID") return {6, value.starts_with('.') ? value.substr(1) : value};
    if (binding.type == "Timeticks") return {67, TimeticksNumber(value)};
    // These types keep the printed text as their value, except NULL, whose value is empty.
    if (const auto found = plainTypes.find(binding.type); found != plainTypes.end())
        return {found->second, found->second == 5 ? std::string() : value};
    throw std::invalid_argument("tool type not known: " + binding.type);
}

bool ListsTheAsker(std::string_view oid) {
    // The final dots limit the match to objects inside the tables: 1.3.6.1.2.1.25.40.1 does not
    // match the entry ending in 25.4.
    for (const char* table : {"1.3.6.1.2.1.7.5.", "1.3.6.1.2.1.7.7.", "1.3.6.1.2.1.25.4.",
                              "1.3.6.1.2.1.25.5."})
        if (oid.starts_with(table)) return true;
    return false;
}

} // namespace testsupport
