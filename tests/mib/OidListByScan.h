// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The OID list read the slow, obvious way, as a reference for tests that hold
// the index and the row builder's naming against it: every value read compares
// keys from the first row on, and names follow the stepwise lookups of the
// result-row rules, one arc cut off at a time.

#include "mib/OidList.h"

#include <cctype>
#include <string>
#include <string_view>

inline std::string_view ValueByScan(const TOIDList& list, std::string_view key) {
    const auto folded = [](char c) { return std::toupper(static_cast<unsigned char>(c)); };
    for (size_t i = 0; i < list.Count(); ++i) {
        const TOIDListRow& row = list.Row(i);
        if (row.Key.size() != key.size()) continue;
        bool same = true;
        for (size_t k = 0; k < key.size() && same; ++k)
            same = folded(row.Key[k]) == folded(key[k]);
        if (same) return row.Value;
    }
    return {};
}

inline std::string LookupOIDByScan(std::string_view oid, const TOIDList& list, bool nameOnly) {
    if (nameOnly) {
        std::string text(ValueByScan(list, oid));
        if (text.empty()) text = oid;
        const size_t bar = text.find('|');
        return bar == std::string::npos ? text : text.substr(bar + 1);
    }
    const size_t dot = oid.rfind('.');
    if (dot == std::string_view::npos) return {};
    const std::string_view value = ValueByScan(list, oid.substr(0, dot));
    return value.empty() ? std::string() : std::string(value) + std::string(oid.substr(dot));
}

// Module and name of an OID as the result list shows them, joined by "|":
// one full lookup of the OID, then shorter and shorter identifiers, and the
// cut-off arcs put back. Empty when no proper prefix is listed.
inline std::string NameByStepwiseLookup(const std::string& oid, const TOIDList& list) {
    std::string s = LookupOIDByScan(oid, list, false);
    if (!s.empty()) return s;
    std::string t = oid;
    do {
        const size_t dot = t.rfind('.');
        t = dot == std::string::npos ? std::string() : t.substr(0, dot);
        s = LookupOIDByScan(t, list, false);
    } while (s.empty() && t.find('.') != std::string::npos);
    if (s.empty()) return s;
    return s.substr(0, s.rfind('.')) + oid.substr(t.rfind('.'));
}
