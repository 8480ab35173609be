// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/WatchObjects.h"

#include "core/BerTypes.h"

#include <charconv>

namespace {

// Turns a listed row into an object that can be polled. WatchObjectOf matches the type text
// against a table, copies the name and OID, and for a counter lets CounterColumnOf recognise an
// interface column by the OID's shape. A match adds the units and the OIDs of the discontinuity
// and speed objects, each built by appending the row's ifIndex to a prefix, which is why every
// prefix ends in a dot. Nothing is kept between calls.
struct TTypeName {
    const char* Name;
    int32_t Tag;
};
constexpr TTypeName WatchedTypes[] = {{"Counter", TagCounter},  {"Counter64", TagCounter64},
                                      {"Gauge", TagGauge},      {"Integer", TagInteger},
                                      {"Timeticks", TagTimeTicks}};

constexpr std::string_view IfEntry = "1.3.6.1.2.1.2.2.1.";
constexpr std::string_view IfXEntry = "1.3.6.1.2.1.31.1.1.1.";
constexpr const char* IfSpeed = "1.3.6.1.2.1.2.2.1.5.";
constexpr const char* IfHighSpeed = "1.3.6.1.2.1.31.1.1.1.15.";
constexpr const char* IfCounterDiscontinuityTime = "1.3.6.1.2.1.31.1.1.1.19.";

// The counter columns of ifTable and ifXTable, with their units.
struct TCounterColumn {
    std::string_view Entry;
    unsigned Column;
    const char* Units;
};
constexpr TCounterColumn CounterColumns[] = {
    {IfEntry, 10, "octets"},   {IfEntry, 11, "packets"},  {IfEntry, 12, "packets"},
    {IfEntry, 13, "packets"},  {IfEntry, 14, "packets"},  {IfEntry, 15, "packets"},
    {IfEntry, 16, "octets"},   {IfEntry, 17, "packets"},  {IfEntry, 18, "packets"},
    {IfEntry, 19, "packets"},  {IfEntry, 20, "packets"},  {IfXEntry, 2, "packets"},
    {IfXEntry, 3, "packets"},  {IfXEntry, 4, "packets"},  {IfXEntry, 5, "packets"},
    {IfXEntry, 6, "octets"},   {IfXEntry, 7, "packets"},  {IfXEntry, 8, "packets"},
    {IfXEntry, 9, "packets"},  {IfXEntry, 10, "octets"},  {IfXEntry, 11, "packets"},
    {IfXEntry, 12, "packets"}, {IfXEntry, 13, "packets"},
};

// Digits only, within the range of unsigned: from_chars takes no sign or leading space here, and
// the end check refuses a remainder such as the ".1" in "3.1".
bool IsArc(std::string_view text) {
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// "column.ifIndex" after an entry's OID: the counter's column, or nullptr.
const TCounterColumn* CounterColumnOf(std::string_view oid, std::string& ifIndex) {
    for (const TCounterColumn& column : CounterColumns) {
        if (!oid.starts_with(column.Entry)) continue;
        const std::string_view rest = oid.substr(column.Entry.size());
        const size_t dot = rest.find('.');
        // The whole arc is compared, so column 1 never matches 10: "1.3.6.1.2.1.2.2.1.10.3" leaves
        // "10.3", which is column 10 and ifIndex 3.
        if (dot == std::string_view::npos || rest.substr(0, dot) != std::to_string(column.Column))
            continue;
        const std::string_view index = rest.substr(dot + 1);
        if (!IsArc(index)) return nullptr; // ifIndex is a single arc
        ifIndex = std::string(index);
        return &column;
    }
    return nullptr;
}

} // namespace

std::optional<TWatchObject> WatchObjectOf(std::string_view name, std::string_view oid,
                                          std::string_view typeName) {
    TWatchObject object;
    for (const TTypeName& type : WatchedTypes)
        if (typeName == type.Name) object.Type = type.Tag;
    if (object.Type == 0 || oid.empty()) return std::nullopt;
    object.Name = name.empty() ? std::string(oid) : std::string(name);
    object.Oid = std::string(oid);
    if (object.Type != TagCounter && object.Type != TagCounter64) return object;
    std::string ifIndex;
    const TCounterColumn* column = CounterColumnOf(oid, ifIndex);
    // A counter outside the table can still be watched, but has no units from here and no speed to
    // test a wrap against.
    if (!column) return object;
    object.Units = column->Units;
    object.DiscontinuityOid = IfCounterDiscontinuityTime + ifIndex;
    // ifSpeed tops out near 4.3 Gbit/s; a 64-bit counter's line is told by
    // ifHighSpeed, in millions of bits.
    const bool high = object.Type == TagCounter64;
    // A Counter64 at ifIndex 3 asks for 1.3.6.1.2.1.31.1.1.1.15.3; an answer of 10000 times the
    // scale is 10 Gbit/s.
    object.SpeedOid = (high ? IfHighSpeed : IfSpeed) + ifIndex;
    object.SpeedScale = high ? 1'000'000 : 1;
    return object;
}
