// SPDX-License-Identifier: GPL-3.0-or-later
#include "mib/OidNames.h"

#include "core/TextInteger.h"
#include "mib/OidList.h"

#include <algorithm>

namespace {

constexpr std::string_view ModuleSeparator = "::";

// ".0", ".3.1": arcs after a name, each a run of digits.
bool IsArcSuffix(std::string_view arcs) {
    if (arcs.empty()) return true;
    if (arcs.front() != '.' || arcs.back() == '.') return false;
    for (size_t i = 1; i < arcs.size(); ++i)
        if (!IsDecimalDigit(arcs[i]) && !(arcs[i] == '.' && arcs[i - 1] != '.')) return false;
    return true;
}

// An OID text written plainly: the leading dot of the absolute form that
// tools print dropped, and each arc without leading zeros, so that the Walk's
// test of the replies against the text holds. Empty when an arc is empty or
// past 4294967295: the encoder would send it as 0, another object.
std::optional<std::string> PlainOIDText(std::string_view text) {
    if (!text.empty() && text.front() == '.') text.remove_prefix(1);
    std::string plain;
    plain.reserve(text.size());
    size_t start = 0;
    for (;;) {
        const size_t dot = std::min(text.find('.', start), text.size());
        std::string_view arc = text.substr(start, dot - start);
        if (arc.empty()) return std::nullopt;
        while (arc.size() > 1 && arc.front() == '0')
            arc.remove_prefix(1);
        if (arc.size() > 10 || (arc.size() == 10 && arc > "4294967295")) return std::nullopt;
        plain.append(arc);
        if (dot == text.size()) return plain;
        plain.push_back('.');
        start = dot + 1;
    }
}

} // namespace

TObjectNames::~TObjectNames() = default;

TOIDNameIndex::TOIDNameIndex(const TOIDList& list) {
    FByDescriptor.reserve(list.Count());
    for (size_t i = 0; i < list.Count(); ++i) {
        const TOIDListRow& row = list.Row(i);
        const size_t bar = row.Value.find('|');
        if (bar == std::string::npos) continue;
        FByDescriptor.try_emplace(row.Value.substr(bar + 1),
                                  TEntry{row.Value.substr(0, bar), row.Key});
    }
}

std::optional<std::string> TOIDNameIndex::OIDOf(std::string_view name) const {
    std::string_view module;
    if (const size_t separator = name.find(ModuleSeparator); separator != std::string_view::npos) {
        module = name.substr(0, separator);
        name.remove_prefix(separator + ModuleSeparator.size());
    }
    const auto found = FByDescriptor.find(std::string(name));
    if (found == FByDescriptor.end()) return std::nullopt;
    if (!module.empty() && module != found->second.Module) return std::nullopt;
    return found->second.OID;
}

bool IsOIDText(std::string_view text) {
    bool digit = false;
    for (char c : text) {
        if (IsDecimalDigit(c))
            digit = true;
        else if (c != '.')
            return false;
    }
    return digit;
}

std::optional<std::string> ResolveObjectName(std::string_view text, const TObjectNames& names) {
    if (IsOIDText(text)) return PlainOIDText(text);
    // The descriptor ends at the first dot after the module's "::".
    const size_t nameStart = [&] {
        const size_t separator = text.find(ModuleSeparator);
        return separator == std::string_view::npos ? 0 : separator + ModuleSeparator.size();
    }();
    const size_t dot = text.find('.', nameStart);
    const std::string_view arcs = dot == std::string_view::npos ? "" : text.substr(dot);
    if (!IsArcSuffix(arcs)) return std::nullopt;
    std::optional<std::string> oid = names.OIDOf(text.substr(0, text.size() - arcs.size()));
    if (!oid) return std::nullopt;
    oid->append(arcs);
    return PlainOIDText(*oid);
}
