// SPDX-License-Identifier: GPL-3.0-or-later
#include "mib/OidList.h"

#include "OidListByScan.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Checks the built-in OID list, the keyed list type that holds it, and the lookups that turn an
// OID into a parent row or a descriptor. Tests of the built-in content share one const list, built
// on first use, so none of them can disturb another; tests that change a list build their own.
// Index-based answers are held against plain scans of the same list, which serve as the reference.
// Rows are "module|descriptor" texts under dotted keys, and both their order and their spelling
// are part of what is checked.
const TOIDList& KnownObjects() {
    static const TOIDList list = BuildOIDList();
    return list;
}

// The view points into the row's own text, so it must not outlive the row. Without a bar, find
// gives npos and the whole value comes back.
std::string_view ModuleOf(const TOIDListRow& row) {
    return std::string_view(row.Value).substr(0, row.Value.find('|'));
}

// Compares keys exactly and returns Count(), one past the last row, for a key that is not listed.
size_t IndexOfKey(const TOIDList& list, std::string_view key) {
    for (size_t i = 0; i < list.Count(); ++i)
        if (list.Row(i).Key == key) return i;
    return list.Count();
}

} // namespace

TEST(BuildOIDList, HoldsTheModulesInOrderAndContiguous) {
    const std::vector<std::pair<std::string, size_t>> expected = {
        {"RFC1213-MIB", 190},
        {"RFC1514-MIB", 109},
        {"Http Server-MIB", 24},
        {"LanMgr-MIB", 92},
        {"RFC1354-MIB", 18},
        {"IPMROUTE-MIB", 58},
        {"Printer-MIB", 201},
        {"IGMP-MIB", 22},
        {"RADIUS-AUTH-SERVER-MIB", 20},
        {"RADIUS-ACC-CLIENT-MIB", 20},
    };
    const TOIDList& list = KnownObjects();
    // 754 is the sum of the ten module counts above; adding a row means changing both.
    ASSERT_EQ(list.Count(), 754u);
    std::vector<std::pair<std::string, size_t>> runs;
    for (size_t i = 0; i < list.Count(); ++i) {
        std::string module(ModuleOf(list.Row(i)));
        // A run starts whenever the module differs from the previous row's, so a module split into
        // two places gives two entries and fails the comparison, even if its total is right.
        if (runs.empty() || runs.back().first != module) runs.push_back({module, 0});
        ++runs.back().second;
    }
    EXPECT_EQ(runs, expected);
}

TEST(BuildOIDList, KeysAreUniqueDottedDecimalAndValuesHoldOneBar) {
    const TOIDList& list = KnownObjects();
    std::set<std::string> keys;
    for (size_t i = 0; i < list.Count(); ++i) {
        const TOIDListRow& row = list.Row(i);
        // insert reports false in second when the key is already in the set, which names the
        // repeated key in the failure.
        EXPECT_TRUE(keys.insert(row.Key).second) << "twice: " << row.Key;
        EXPECT_EQ(row.Key.find_first_not_of("0123456789."), std::string::npos) << row.Key;
        EXPECT_FALSE(row.Key.starts_with('.') || row.Key.ends_with('.')) << row.Key;
        // Lookups cut a value at its first bar, so exactly one bar, with text after it, keeps
        // module and descriptor apart.
        EXPECT_EQ(std::count(row.Value.begin(), row.Value.end(), '|'), 1) << row.Value;
        EXPECT_EQ(row.Value.find('='), std::string::npos) << row.Value;
        EXPECT_FALSE(row.Value.ends_with('|')) << row.Value;
    }
}

TEST(BuildOIDList, KeepsTheLabelsLetterForLetter) {
    const TOIDList& list = KnownObjects();
    EXPECT_EQ(list.Row(0).Key, "1.3.6.1.2.1.1.1");
    EXPECT_EQ(list.Row(0).Value, "RFC1213-MIB|sysDescr");
    EXPECT_EQ(list.Row(753).Key, "1.3.6.1.3.79.2.2.2.2");
    EXPECT_EQ(list.Row(753).Value, "RADIUS-ACC-CLIENT-MIB|radiusAccClientMIBGroups");
    const std::pair<const char*, const char*> quirks[] = {
        {"1.3.6.1.4.1.311.1.7.3", "Http Server-MIB|httpServer"},
        {"1.3.6.1.2.1.25.3.8", "RFC1514-MIB|vhrFSTable"},
        {"1.3.6.1.2.1.43.9.2.1.22", "Printer-MIB|vprtOutputDecollating"},
        {"1.3.6.1.2.1.25.3.6.1.3", "RFC1514-MIB|hrDiskStorageRemoveble"},
        {"1.3.6.1.4.1.77.1", "LanMgr-MIB|lanmgr-2"},
        {"1.3.6.1.2.1.25.3.1.21", "RFC1514-MIB|hrDeviceNonVolatileMemory"},
    };
    for (const auto& [key, value] : quirks)
        EXPECT_EQ(list.Value(key), value) << key;
}

TEST(BuildOIDList, KeepsTheOrderInWhichRowsWereEntered) {
    // The printer's general table columns come before the cover and
    // localization groups, and only then the rest of its group 5.
    const TOIDList& list = KnownObjects();
    EXPECT_LT(IndexOfKey(list, "1.3.6.1.2.1.43.5.1.1.19"), IndexOfKey(list, "1.3.6.1.2.1.43.6"));
    EXPECT_LT(IndexOfKey(list, "1.3.6.1.2.1.43.7.1.1.4"), IndexOfKey(list, "1.3.6.1.2.1.43.5.2"));
    // Adjacent, not merely ordered: 43.5.2 must be the very next row after the last localization
    // column.
    EXPECT_EQ(IndexOfKey(list, "1.3.6.1.2.1.43.7.1.1.4") + 1,
              IndexOfKey(list, "1.3.6.1.2.1.43.5.2"));
    EXPECT_EQ(IndexOfKey(list, "1.3.6.1.2.1.4.20.1.5") + 1, IndexOfKey(list, "1.3.6.1.2.1.4.21"));
}

TEST(TOIDList, SetValueReplacesInPlaceOrAppends) {
    TOIDList list;
    list.SetValue("1.2", "A|one");
    list.SetValue("1.3", "A|two");
    // The key exists already, so the value changes in row 0 and the count stays at 2.
    list.SetValue("1.2", "B|three");
    ASSERT_EQ(list.Count(), 2u);
    EXPECT_EQ(list.Row(0).Key, "1.2");
    EXPECT_EQ(list.Row(0).Value, "B|three");
    EXPECT_EQ(list.Value("1.2"), "B|three");
    // A missing key gives an empty text instead of a failure, by index and by scan alike.
    EXPECT_EQ(list.Value("1.4"), "");
    EXPECT_EQ(ValueByScan(list, "1.4"), "");
}

TEST(TOIDList, KeysCompareWithoutLetterCase) {
    TOIDList list;
    for (int i = 0; i < 100; ++i)
        list.SetValue("k" + std::to_string(i), "M|v" + std::to_string(i));
    // Matches "k7" despite the capital: no row is added, and the row keeps the spelling it was
    // first entered with.
    list.SetValue("K7", "M|seven");
    EXPECT_EQ(list.Count(), 100u);
    EXPECT_EQ(list.Row(7).Key, "k7");
    // "K99" must find "k99", while "k100" and "k" were never entered and must not match on a
    // shared beginning.
    for (const char* key : {"k7", "K7", "K99", "k100", "k"})
        EXPECT_EQ(list.Value(key), ValueByScan(list, key)) << key;
    EXPECT_EQ(list.Value("K7"), "M|seven");
}

TEST(TOIDList, KeepsItsIndexWhenCopiedOrMoved) {
    TOIDList built = BuildOIDList();
    TOIDList copy = built;
    // Changed before the move, so an index or rows shared between the two lists would show up as
    // the wrong name in one of them.
    copy.SetValue("1.3.6.1.2.1.1.5", "X|renamed");
    TOIDList moved = std::move(built);
    EXPECT_EQ(moved.Value("1.3.6.1.2.1.1.5"), "RFC1213-MIB|sysName");
    EXPECT_EQ(copy.Value("1.3.6.1.2.1.1.5"), "X|renamed");
    EXPECT_EQ(copy.Count(), 754u);
    TOIDList assigned;
    assigned = std::move(moved);
    EXPECT_EQ(assigned.Value("1.3.6.1.2.1.43.18.1.1.9"), "Printer-MIB|prtAlertTime");
}

TEST(FindListedParent, GivesTheLongestListedProperPrefix) {
    // OID, the prefix that names it (none when empty), that prefix's value.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"1.3.6.1.2.1.1.5.0", "1.3.6.1.2.1.1.5", "RFC1213-MIB|sysName"},
        {"1.3.6.1.2.1.4.20.1.1.10.1.2.3", "1.3.6.1.2.1.4.20.1.1", "RFC1213-MIB|ipAdEntAddr"},
        // A listed OID is named after its parent: it is never looked up whole.
        {"1.3.6.1.2.1.2.2.1.1", "1.3.6.1.2.1.2.2.1", "RFC1213-MIB|ifEntry"},
        {"1.3.6.1.2.1.1.1.", "1.3.6.1.2.1.1.1", "RFC1213-MIB|sysDescr"},
        {"1.3.6.1.2.1.1.1", "", ""},
        {"1.3.6.1.2.1.99.1", "", ""},
        {"1", "", ""},
        {"", "", ""},
        {".", "", ""},
    };
    for (const auto& [oid, prefix, value] : cases) {
        const TListedParent parent = FindListedParent(oid, KnownObjects());
        EXPECT_EQ(parent.Value, value) << oid;
        // Dot is the position of the dot that ends the matched prefix, hence equal to the prefix's
        // length: "1.3.6.1.2.1.1.5.0" matches its first 15 characters and gives Dot 15. With no
        // listed parent it is npos.
        EXPECT_EQ(parent.Dot, *value ? std::string_view(prefix).size() : std::string_view::npos)
            << oid;
    }
}

// Only a whole match counts here, unlike FindListedParent: "1.3.6.1.2.1.1.2" gives sysObjectID,
// but with ".0" appended the text comes back unchanged.
TEST(DescriptorOrOID, GivesTheDescriptorOrTheTextItself) {
    const std::pair<const char*, const char*> cases[] = {
        {"1.3.6.1.2.1.1.2", "sysObjectID"},
        {"1.3.6.1.2.1.25.3.1.3", "hrDeviceProcessor"},
        {"1.3.6.1.2.1.25.2.1.4", "hrStorageFixedDisk"},
        {"1.3.6.1.4.1.311.1.7.3", "httpServer"},
        {"1.3.6.1.2.1.25.3.1.7", "1.3.6.1.2.1.25.3.1.7"},
        {"1.3.6.1.2.1.1", "1.3.6.1.2.1.1"},
        {"1.3.6.1.2.1.1.2.0", "1.3.6.1.2.1.1.2.0"},
        {"", ""},
        // An unlisted text is still cut at its first bar.
        {"a|b|c", "b|c"},
    };
    for (const auto& [oid, expected] : cases) {
        EXPECT_EQ(DescriptorOrOID(oid, KnownObjects()), expected) << oid;
        EXPECT_EQ(LookupOIDByScan(oid, KnownObjects(), true), expected) << oid;
    }
}

TEST(DescriptorOrOID, IndexAnswersAsTheScanDoes) {
    const TOIDList& list = KnownObjects();
    std::vector<std::string> probes;
    for (size_t i = 0; i < list.Count(); ++i) {
        const std::string& key = list.Row(i).Key;
        const std::string parent = key.substr(0, key.rfind('.'));
        // Ten probes for each row: the key itself, instances below it, its parent, an
        // unlisted-looking sibling, and near misses with a digit or dot added or the first
        // character cut. The loop variable is a copy because initializer list elements are const
        // and could not be moved from.
        for (std::string probe : {key, key + ".0", key + ".17", key + ".192.168.1.10", key + ".",
                                  parent, parent + ".999", key + "1", "." + key, key.substr(1)})
            probes.push_back(std::move(probe));
    }
    for (const std::string& probe : probes) {
        // ASSERT stops at the first disagreement, as one broken rule could otherwise report
        // thousands of probes.
        ASSERT_EQ(DescriptorOrOID(probe, list), LookupOIDByScan(probe, list, true)) << probe;
        ASSERT_EQ(list.Value(probe), ValueByScan(list, probe)) << probe;
    }
}
