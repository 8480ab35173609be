// SPDX-License-Identifier: GPL-3.0-or-later
// The catalog file as untrusted input, the lookup of loaded names, and value
// texts by DISPLAY-HINT as net-snmp renders them.

#include "core/BerTypes.h"
#include "mib/LoadedModules.h"
#include "mib/LoadedValueText.h"

#include <gtest/gtest.h>

namespace {

// Tests a catalog of MIB definitions from its stored form to its use: written and read back,
// searched by OID and by name, and applied to turn raw values into text. This function builds the
// sample that all three areas start from, a row and a column in one module and a second column in
// another. Its objects stand in the order the reader accepts, and tests refer to them by position,
// so inserting or reordering one affects them all.
TMibCatalog SmallCatalog() {
    TMibCatalog c;
    c.Modules = {"TOLVANE-A-MIB", "TOLVANE-B-MIB"};
    TMibObject entry;
    entry.Arcs = {1, 3, 6, 1, 4, 1, 99994, 1, 1};
    entry.Label = "widgetEntry";
    entry.Kind = TMibNodeKind::Row;
    entry.Indexes = {{"widgetName", true}};
    entry.Description = "One widget";
    // Copying the row first gives the column the same nine leading arcs; the 4 appended next makes
    // it ten arcs long, directly below the row.
    TMibObject state = entry;
    state.Arcs.push_back(4);
    state.Label = "widgetState";
    state.Kind = TMibNodeKind::Column;
    state.Syntax = TMibSyntax::Integer;
    // The copy brought the row's index along, which belongs to the row alone.
    state.Indexes.clear();
    state.Enums = {{0, "idle"}, {7, "jammed"}};
    state.Ranges = {{-5, 5}};
    state.Units = "turns";
    TMibObject other = state;
    // Module is a position in Modules, so 1 stands for TOLVANE-B-MIB, while the two earlier
    // objects keep the default.
    other.Module = 1;
    other.Label = "otherState";
    other.Arcs.back() = 5;
    c.Objects = {entry, state, other};
    c.Problems = {{"/m/BROKEN.txt", 17, "Bad parse of OBJECT-TYPE"}};
    c.Sources = {{"/m/BROKEN.txt", 1234, 1700000000123456789}};
    return c;
}

TEST(MibCatalogFile, ReadsWhatWasWrittenAndRefusesEveryDamagedForm) {
    const TMibCatalog catalog = SmallCatalog();
    const std::string octets = WriteMibCatalog(catalog);
    const auto read = ReadMibCatalog(octets);
    // Has to stop the test on failure, since the next line dereferences the optional.
    ASSERT_TRUE(read.Catalog) << read.Error;
    EXPECT_EQ(*read.Catalog, catalog);

    // Every truncation, and every single octet changed, is refused.
    for (size_t length = 0; length < octets.size(); ++length)
        EXPECT_FALSE(ReadMibCatalog(octets.substr(0, length)).Catalog) << length;
    for (size_t i = 0; i < octets.size(); ++i) {
        std::string damaged = octets;
        // XOR with a nonzero constant always changes the octet, so no pass of this loop tests an
        // undamaged file by chance.
        damaged[i] = static_cast<char>(damaged[i] ^ 0x41);
        EXPECT_FALSE(ReadMibCatalog(damaged).Catalog) << i;
    }
    // Surplus octets get the same message as missing ones, so the stated length must match
    // exactly.
    EXPECT_EQ(ReadMibCatalog(octets + "x").Error, "the MIB catalog file is truncated");
    EXPECT_EQ(ReadMibCatalog("").Error, "not a MIB catalog file");
}

TEST(MibCatalogFile, AValidChecksumOverBadContentsIsStillRefused) {
    // A catalog written by a broken parser: its checksum is right, its
    // module number is not.
    TMibCatalog catalog = SmallCatalog();
    // With two modules, only 0 and 1 are valid positions.
    catalog.Objects[0].Module = 7;
    EXPECT_EQ(ReadMibCatalog(WriteMibCatalog(catalog)).Error,
              "the MIB catalog file holds an object of an unknown module");
    // Undone before the next damage, so that the unknown module is not reported again.
    catalog.Objects[0].Module = 0;
    std::swap(catalog.Objects[1], catalog.Objects[2]);
    EXPECT_EQ(ReadMibCatalog(WriteMibCatalog(catalog)).Error,
              "the MIB catalog file holds objects out of order");
    // The swap above is still in place, so this also expects the first object's length to be
    // reported ahead of the disorder behind it.
    catalog.Objects[0].Arcs.assign(200, 1);
    EXPECT_EQ(ReadMibCatalog(WriteMibCatalog(catalog)).Error,
              "the MIB catalog file holds an object with a bad OID length");
}

TEST(LoadedModules, FindsTheDeepestDefinitionAndResolvesNames) {
    const TLoadedModules modules(SmallCatalog());
    const auto arcs = *ParseOidArcs("1.3.6.1.4.1.99994.1.1.4.9.65");
    const auto match = modules.Find(arcs);
    ASSERT_NE(match.Object, nullptr);
    // Ten of the twelve arcs belong to widgetState; the remaining 9.65 becomes the instance
    // suffix. Stopping at the row would give 9.
    EXPECT_EQ(match.Depth, 10u);
    EXPECT_EQ(modules.NameWithInstance(match, arcs), "widgetState.9.65");
    EXPECT_EQ(modules.Find(*ParseOidArcs("1.3.6.1.4.1.99994.1.1")).Depth, 9u);
    // One arc short of the row: a prefix of a definition is not a match.
    EXPECT_EQ(modules.Find(*ParseOidArcs("1.3.6.1.4.1.99994.1")).Object, nullptr);

    const std::pair<std::string, std::optional<std::string>> names[] = {
        {"widgetState", "1.3.6.1.4.1.99994.1.1.4"},
        {"TOLVANE-A-MIB::widgetState.3", "1.3.6.1.4.1.99994.1.1.4.3"},
        {"TOLVANE-B-MIB::otherState.0", "1.3.6.1.4.1.99994.1.1.5.0"},
        {"TOLVANE-B-MIB::widgetState", std::nullopt},
        {"widgetState.", std::nullopt},
        {"widgetState.x", std::nullopt},
        {"widgetstate", std::nullopt},
        {"nothing", std::nullopt},
    };
    // A module prefix restricts the search, so widgetState is not found under TOLVANE-B-MIB. Case
    // matters, and anything after the name must be a numeric instance.
    for (const auto& [text, oid] : names) EXPECT_EQ(modules.Resolve(text), oid) << text;
}

TEST(LoadedValueText, EnumerationsUnitsAndHints) {
    const TMibCatalog catalog = SmallCatalog();
    const TMibObject& state = catalog.Objects[1];
    // The label is used although 7 lies outside the range of -5 to 5, and the units follow it.
    EXPECT_EQ(FormatLoadedInteger(state, TagInteger, 7), "jammed(7) turns");
    EXPECT_EQ(FormatLoadedInteger(state, TagInteger, 3), "3 turns");
    EXPECT_EQ(FormatLoadedInteger(state, TagGauge, 7), std::nullopt); // a wrong type

    // Integer hints: a decimal point moved in, padded with zeros, and a sign.
    const std::tuple<const char*, int64_t, const char*> integers[] = {
        {"d-2", 1234, "12.34"}, {"d-2", 34, ".34"}, {"d-3", 5, ".005"},
        {"d-2", -5, "-.05"},    {"x", 255, "ff"},   {"o", 8, "10"},
        {"d", -17, "-17"},
    };
    // With "d-3", 5 is padded to three digits and gives ".005"; no zero is put before the point,
    // and a minus sign goes ahead of it.
    for (const auto& [hint, value, text] : integers) EXPECT_EQ(FormatIntegerHint(hint, value, false), text) << hint;

    // Octet string hints, from the conventions of SNMPv2-TC and others.
    const std::tuple<const char*, std::string, const char*> strings[] = {
        {"1x:", std::string("\x00\x0c\x29\xab\xcd\xef", 6), "0:c:29:ab:cd:ef"},
        {"255a", "eth0\x01", "eth0."},
        {"2d-1d-1d,1d:1d:1d.1d,1a1d:1d", std::string("\x07\xea\x0c\x19\x12\x05\x09\x03+\x01\x00", 11),
         "2026-12-25,18:5:9.3,+1:0"},
        {"1d.1d.1d.1d", std::string("\x7f\x00\x00\x01", 4), "127.0.0.1"},
        {"*1x:", std::string("\x02\xab\xcd\xef", 4), "ab:cd:ef"},
    };
    // The last part of a hint repeats until the octets run out, and no separator trails: "1x:"
    // turns six octets into six groups. In the date, 07 ea read as one two-octet number is 2026.
    // The leading 02 under "*1x:" is a repeat count and is not printed.
    for (const auto& [hint, octets, text] : strings) EXPECT_EQ(FormatOctetsHint(hint, octets), text) << hint;
    // An unknown format letter yields no text at all instead of a partial one.
    EXPECT_EQ(FormatOctetsHint("1q", "ab"), std::nullopt);
}

} // namespace
