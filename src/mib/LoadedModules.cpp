// SPDX-License-Identifier: GPL-3.0-or-later
#include "mib/LoadedModules.h"

#include <algorithm>
#include <charconv>

namespace {

// One callable of several overloads, for a search whose comparison is asked
// both ways round.
template <typename... F> struct Overloaded : F... {
    using F::operator()...;
};
template <typename... F> Overloaded(F...) -> Overloaded<F...>;

bool IsDottedDecimal(std::string_view text) {
    return text.empty() || ParseOidArcs(text).has_value();
}

// nullptr stands for a syntax without a printable name; SyntaxLine then leaves out the whole line.
const char* SyntaxName(TMibSyntax syntax) {
    switch (syntax) {
    case TMibSyntax::ObjectId: return "OBJECT IDENTIFIER";
    case TMibSyntax::OctetString: return "OCTET STRING";
    case TMibSyntax::Integer: return "INTEGER";
    case TMibSyntax::NetAddress: return "NetworkAddress";
    case TMibSyntax::IpAddress: return "IpAddress";
    case TMibSyntax::Counter: return "Counter32";
    case TMibSyntax::Gauge: return "Gauge32";
    case TMibSyntax::TimeTicks: return "TimeTicks";
    case TMibSyntax::Opaque: return "Opaque";
    case TMibSyntax::Null: return "NULL";
    case TMibSyntax::Counter64: return "Counter64";
    case TMibSyntax::Bits: return "BITS";
    case TMibSyntax::NsapAddress: return "NsapAddress";
    case TMibSyntax::UInteger: return "UInteger32";
    case TMibSyntax::Unsigned32: return "Unsigned32";
    case TMibSyntax::Integer32: return "Integer32";
    default: return nullptr;
    }
}

const char* AccessName(TMibAccess access) {
    switch (access) {
    case TMibAccess::ReadOnly: return "read-only";
    case TMibAccess::ReadWrite: return "read-write";
    case TMibAccess::WriteOnly: return "write-only";
    case TMibAccess::NotAccessible: return "not-accessible";
    case TMibAccess::Notify: return "accessible-for-notify";
    case TMibAccess::ReadCreate: return "read-create";
    default: return nullptr;
    }
}

const char* StatusName(TMibStatus status) {
    switch (status) {
    case TMibStatus::Mandatory: return "mandatory";
    case TMibStatus::Optional: return "optional";
    case TMibStatus::Obsolete: return "obsolete";
    case TMibStatus::Deprecated: return "deprecated";
    case TMibStatus::Current: return "current";
    default: return nullptr;
    }
}

// The SYNTAX line with its ranges and enumerations. For an INTEGER with ranges 0..255 and
// 1024..1024 it is "  SYNTAX", a tab, then "INTEGER (0..255 | 1024) ". The space at the end is
// added only after a bracketed part.
std::string SyntaxLine(const TMibObject& o) {
    const char* name = SyntaxName(o.Syntax);
    // Without a name the ranges and enumerations are dropped as well, as they would have nothing
    // to qualify.
    if (!name) return {};
    std::string line = std::string("  SYNTAX\t") + name;
    if (!o.Ranges.empty()) {
        line += " (";
        for (size_t i = 0; i < o.Ranges.size(); ++i) {
            if (i) line += " | ";
            line += std::to_string(o.Ranges[i].Low);
            if (o.Ranges[i].High != o.Ranges[i].Low) line += ".." + std::to_string(o.Ranges[i].High);
        }
        line += ")";
    }
    if (!o.Enums.empty()) {
        line += " {";
        for (size_t i = 0; i < o.Enums.size(); ++i) {
            if (i) line += ", ";
            line += std::string(o.Enums[i].Label) + "(" + std::to_string(o.Enums[i].Value) + ")";
        }
        line += "}";
    }
    if (!o.Ranges.empty() || !o.Enums.empty()) line += " ";
    return line + "\n";
}

} // namespace

// Each pass converts the text up to the next dot and then cuts it off along with the dot. "1.3."
// therefore fails on its last pass, where the arc is empty, and so does an empty text on its
// first.
std::optional<std::vector<uint32_t>> ParseOidArcs(std::string_view dotted) {
    if (dotted.starts_with('.')) dotted.remove_prefix(1);
    std::vector<uint32_t> arcs;
    while (true) {
        const auto dot = dotted.find('.');
        const std::string_view arc = dotted.substr(0, dot);
        uint32_t value = 0;
        const auto [end, error] = std::from_chars(arc.data(), arc.data() + arc.size(), value);
        // Converting without an error is not enough: "3x" yields 3 and stops at the "x", so the
        // end must be reached too. A sign is refused because the type is unsigned, and a number
        // too large for 32 bits comes back as a range error.
        if (arc.empty() || error != std::errc() || end != arc.data() + arc.size()) return std::nullopt;
        arcs.push_back(value);
        if (dot == std::string_view::npos) return arcs;
        dotted.remove_prefix(dot + 1);
    }
}

// A count past the end means all the arcs. The text has no leading dot, and a count of 0 gives an
// empty one.
std::string FormatOidArcs(const std::vector<uint32_t>& arcs, size_t count) {
    std::string text;
    for (size_t i = 0; i < count && i < arcs.size(); ++i) {
        if (i) text += '.';
        text += std::to_string(arcs[i]);
    }
    return text;
}

// The objects are taken in the order given and not sorted here, although ByArcs depends on their
// being in ascending order of arcs.
TLoadedModules::TLoadedModules(TMibCatalog catalog) : FCatalog(std::move(catalog)) {}

// The index is filled inside call_once because this is a const method that several threads may
// enter at once; after that it is only read. It holds positions rather than pointers, so a copy of
// this object, which shares the index but has its own catalog, can use it too.
const std::vector<uint32_t>& TLoadedModules::ByLabel() const {
    std::call_once(FLabels->Made, [this] {
        auto& sorted = FLabels->Sorted;
        sorted.resize(FCatalog.Objects.size());
        for (uint32_t i = 0; i < sorted.size(); ++i) sorted[i] = i;
        // The sort must be stable: Resolve takes the first match among equal labels, which has to
        // be the one that comes first in the catalog.
        std::stable_sort(sorted.begin(), sorted.end(), [this](uint32_t a, uint32_t b) {
            return FCatalog.Objects[a].Label < FCatalog.Objects[b].Label;
        });
    });
    return FLabels->Sorted;
}

// Finds the object whose arcs are exactly the first count of those given; count must not exceed
// their number. The pointer leads into the catalog's own vector, so it lasts no longer than that.
const TMibObject* TLoadedModules::ByArcs(const std::vector<uint32_t>& arcs, size_t count) const {
    const auto& objects = FCatalog.Objects;
    const auto first = arcs.begin(), last = arcs.begin() + static_cast<std::ptrdiff_t>(count);
    // The 0 is only a placeholder that the comparison ignores. The key is the range from first to
    // last, which spares copying the prefix into a vector for each look-up.
    const auto it = std::lower_bound(objects.begin(), objects.end(), 0, [&](const TMibObject& o, int) {
        return std::lexicographical_compare(o.Arcs.begin(), o.Arcs.end(), first, last);
    });
    // The search gives the place where the arcs would belong, so the object there still has to be
    // compared in full.
    if (it == objects.end() || !std::equal(it->Arcs.begin(), it->Arcs.end(), first, last)) return nullptr;
    return &*it;
}

// Tries the whole OID first and then one arc less each time, so the first hit is the deepest. With
// 1.3.6.1.2.1.2.2.1.10 loaded and 1.3.6.1.2.1.2.2.1.10.2 asked for, depth 11 misses and depth 10
// matches, leaving the last 2 as the instance.
TLoadedModules::TMatch TLoadedModules::Find(const std::vector<uint32_t>& arcs) const {
    for (size_t depth = arcs.size(); depth > 0; --depth)
        if (const TMibObject* object = ByArcs(arcs, depth)) return {object, depth};
    return {};
}

// The parent is exactly one arc shorter. If that OID is not loaded the answer is nullptr, even
// when an object further up is.
const TMibObject* TLoadedModules::Parent(const TMibObject& object) const {
    return object.Arcs.size() > 1 ? ByArcs(object.Arcs, object.Arcs.size() - 1) : nullptr;
}

// The arcs must be those the match was found with, since Depth is used as an index into them.
std::string TLoadedModules::NameWithInstance(const TMatch& match, const std::vector<uint32_t>& arcs) const {
    if (!match.Object) return {};
    std::string name(match.Object->Label);
    for (size_t i = match.Depth; i < arcs.size(); ++i) name += "." + std::to_string(arcs[i]);
    return name;
}

std::optional<std::string> TLoadedModules::Resolve(std::string_view text) const {
    // The name ends at the first dot after the module's "::".
    const auto colons = text.find("::");
    // The search for the dot begins after the "::" so that a dot within the module's name is not
    // taken for the start of the instance.
    const size_t nameStart = colons == std::string_view::npos ? 0 : colons + 2;
    const auto dot = text.find('.', nameStart);
    const std::string_view name = text.substr(0, dot);
    const std::string_view instance = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
    // A dot promises an instance, so "name." with nothing after it is refused rather than read as
    // the bare name.
    if (dot != std::string_view::npos && (instance.empty() || !IsDottedDecimal(instance))) return std::nullopt;
    const std::string_view module = colons == std::string_view::npos ? std::string_view() : name.substr(0, colons);
    const std::string_view label = name.substr(nameStart);
    const auto& objects = FCatalog.Objects;
    // The label range is compared with the index both ways round, position to label and label to
    // position, hence the two overloads.
    const auto [first, last] = std::equal_range(
        ByLabel().begin(), ByLabel().end(), label,
        Overloaded{[&](uint32_t i, std::string_view l) { return objects[i].Label < l; },
                   [&](std::string_view l, uint32_t i) { return l < objects[i].Label; }});
    // Without a "::" the first object of that label will do. With one, the labels are walked until
    // the module agrees, so a known label under the wrong module is not found.
    const auto found = std::find_if(first, last, [&](uint32_t i) {
        return colons == std::string_view::npos || ModuleOf(objects[i]) == module;
    });
    if (found == last) return std::nullopt;
    const TMibObject& object = objects[*found];
    std::string oid = FormatOidArcs(object.Arcs, object.Arcs.size());
    if (!instance.empty()) oid += "." + std::string(instance);
    return oid;
}

// Walks the catalog itself and not the label index, which keeps catalog order and does not cause
// the index to be made. A label that two modules define is listed twice, and an empty prefix
// matches every object.
std::vector<std::string> TLoadedModules::NamesStartingWith(std::string_view prefix, size_t limit) const {
    std::vector<std::string> names;
    for (const auto& o : FCatalog.Objects) {
        if (names.size() >= limit) break;
        if (o.Label.starts_with(prefix)) names.emplace_back(o.Label);
    }
    return names;
}

std::string DescribeLoadedObject(const TLoadedModules& modules, const TMibObject& o) {
    const auto clause = [](std::string& text, const char* head, std::string_view value, const char* tail) {
        text.append(head).append(value).append(tail);
    };
    std::string text = modules.ModuleOf(o) + "::";
    clause(text, "", o.Label, "\n");
    if (!o.Convention.empty()) clause(text, "  -- TEXTUAL CONVENTION ", o.Convention, "\n");
    text += SyntaxLine(o);
    if (!o.Hint.empty()) clause(text, "  DISPLAY-HINT\t\"", o.Hint, "\"\n");
    if (!o.Units.empty()) clause(text, "  UNITS\t\t\"", o.Units, "\"\n");
    // An access or status without a name gives nullptr, and its line is left out.
    if (const char* access = AccessName(o.Access)) text += std::string("  MAX-ACCESS\t") + access + "\n";
    if (const char* status = StatusName(o.Status)) text += std::string("  STATUS\t") + status + "\n";
    if (!o.Augments.empty()) clause(text, "  AUGMENTS\t{ ", o.Augments, " }\n");
    if (!o.Indexes.empty()) {
        text += "  INDEX\t\t{ ";
        for (size_t i = 0; i < o.Indexes.size(); ++i) {
            if (i) text += ", ";
            clause(text, o.Indexes[i].Implied ? "IMPLIED " : "", o.Indexes[i].Name, "");
        }
        text += " }\n";
    }
    if (!o.Description.empty()) clause(text, "  DESCRIPTION\t\"", o.Description, "\"\n");
    if (!o.DefaultValue.empty()) clause(text, "  DEFVAL\t{ ", o.DefaultValue, " }\n");
    // "::= { iso(1) org(3) ... 3 }": each ancestor by name and arc.
    std::vector<std::string> ancestors;
    // The walk goes upwards from the nearest parent, so the names are collected in reverse and
    // printed from the back. It ends at the first ancestor that is not loaded: for 1.3.6 without
    // 1.3 the line is just "::= { 6 }", even if 1 is loaded.
    for (const TMibObject* p = modules.Parent(o); p; p = modules.Parent(*p))
        ancestors.push_back(std::string(p->Label) + "(" + std::to_string(p->Arcs.back()) + ")");
    text += "::= {";
    for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it) text += " " + *it;
    // The object must have at least one arc, as its own number is the last of them.
    return text + " " + std::to_string(o.Arcs.back()) + " }\n";
}
