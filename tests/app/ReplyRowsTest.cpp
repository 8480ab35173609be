// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ReplyRows.h"

#include "../mib/OidListByScan.h"
#include "core/BerTypes.h"
#include "core/Exceptions.h"
#include "core/TextInteger.h"
#include "mib/NetworkEnums.h"
#include "snmp/Asn1Util.h"
#include "snmp/SnmpClient.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// One variable binding of a reply. Type is the SNMP type number: 2 Integer, 4 octet string, 6 OID,
// 64 IpAddress, 66 Gauge, 67 Timeticks, 68 Opaque, 70 Counter64, and 128 to 130 the exceptions of
// version 2c.
struct TBinding {
    std::string OID;
    std::string Value;
    int32_t Type;
};

// Built on first use and then shared by the tests, which take keys and descriptors from it instead
// of repeating them.
const TOIDList& KnownObjects() {
    static const TOIDList list = BuildOIDList();
    return list;
}

// Fills the message directly and not from a packet, so a test can pair a value text with whatever
// type number it needs.
TSnmpMessage Reply(const std::vector<TBinding>& bindings) {
    TSnmpMessage reply(nullptr);
    for (const TBinding& b : bindings)
        reply.AddBinding(b.OID, b.Value, b.Type);
    return reply;
}

const TObjectCatalog& Catalog() {
    return *TObjectCatalog::BuiltIn();
}

TResultRows RowsOf(const std::vector<TBinding>& bindings,
                   const TObjectCatalog& catalog = Catalog()) {
    TResultRows rows;
    AddReplyRows(Reply(bindings), catalog, rows);
    return rows;
}

// The temporary catalog ends with this statement, so the returned rows must not refer to it.
TResultRows RowsOf(const std::vector<TBinding>& bindings, const TOIDList& list) {
    return RowsOf(bindings, TObjectCatalog(list));
}

// The caption is the MIB, and the sub-items follow in the order name, OID, type and value. Tests
// therefore read the name as SubItem(0) and the value as SubItem(3).
TResultRow Row(std::string mib, std::string name, std::string oid, std::string type,
               std::string value) {
    return {std::move(mib), {std::move(name), std::move(oid), std::move(type), std::move(value)}};
}

// Takes the octets one by one, so zero octets are kept where a plain C string would end at the
// first of them.
std::string Octets(std::initializer_list<int> values) {
    std::string text;
    for (int v : values)
        text.push_back(static_cast<char>(v));
    return text;
}

// Scans for the first entry whose text after the bar equals the descriptor. A descriptor that is
// not listed is reported as a failure and gives an empty OID, and the calling test goes on.
std::string OIDOf(std::string_view descriptor) {
    const TOIDList& list = KnownObjects();
    for (size_t i = 0; i < list.Count(); ++i) {
        const std::string& value = list.Row(i).Value;
        // For an entry without a bar, find gives npos, and npos + 1 wraps to 0, so the whole text
        // is compared.
        if (value.substr(value.find('|') + 1) == descriptor) return list.Row(i).Key;
    }
    ADD_FAILURE() << "not listed: " << descriptor;
    return {};
}

} // namespace

TEST(AddReplyRows, ShowsTheWorkedExamples) {
    // One binding for each way a row is made: plain text, a number with its label, an instance of
    // several arcs, an OID value shown by name, and an object that is not listed, which leaves MIB
    // and name empty but still shows its value.
    const TResultRows rows = RowsOf({
        {"1.3.6.1.2.1.1.1.0", "Linux probe 6.1", 4},
        {"1.3.6.1.2.1.2.2.1.3.2", "6", 2},
        {"1.3.6.1.2.1.4.20.1.1.192.168.1.10", "192.168.1.10", 64},
        {"1.3.6.1.2.1.25.3.2.1.2.1", "1.3.6.1.2.1.25.3.1.3", 6},
        {"1.3.6.1.4.1.9.9.9", "5", 2},
    });
    const TResultRows expected = {
        Row("RFC1213-MIB", "sysDescr.0", "1.3.6.1.2.1.1.1.0", "String", "Linux probe 6.1"),
        Row("RFC1213-MIB", "ifType.2", "1.3.6.1.2.1.2.2.1.3.2", "Integer", "ethernet-csmacd(6)"),
        Row("RFC1213-MIB", "ipAdEntAddr.192.168.1.10", "1.3.6.1.2.1.4.20.1.1.192.168.1.10",
            "IpAddress", "192.168.1.10"),
        Row("RFC1514-MIB", "hrDeviceType.1", "1.3.6.1.2.1.25.3.2.1.2.1", "OID",
            "hrDeviceProcessor"),
        Row("", "", "1.3.6.1.4.1.9.9.9", "Integer", "5"),
    };
    EXPECT_EQ(rows, expected);
}

TEST(AddReplyRows, NamesByTheLongestListedProperPrefix) {
    // Only a proper prefix counts, so an OID never names itself: 1.3.6.1.2.1.2.2.1.1 is ifEntry.1,
    // and 1.3.6.1.2.1.1.1 has no listed ancestor and stays unnamed. One dot after the latter is
    // enough to make sysDescr a proper prefix, and the rest, dot included, is appended to the
    // name.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        // A listed column without instance is named after its parent.
        {"1.3.6.1.2.1.2.2.1.1", "RFC1213-MIB", "ifEntry.1"},
        {"1.3.6.1.2.1.1.1", "", ""},
        {"1.3.6.1.2.1.4.20.1.1.10.1.2.3", "RFC1213-MIB", "ipAdEntAddr.10.1.2.3"},
        {"1.3.6.1.2.1.25.4.2.1.2.4711", "RFC1514-MIB", "hrSWRunName.4711"},
        {"1.3.6.1.2.1.4.21.1.1.0.0.0.0", "RFC1213-MIB", "ipRouteDest.0.0.0.0"},
        {"1.3.6.1.4.1.311.1.7.3.1.5.0", "Http Server-MIB", "totalFilesSent.0"},
        {"1.3.6.1.3.79.1.1.1.1.6.1.4.17", "RADIUS-AUTH-SERVER-MIB",
         "radiusAuthServAccessRequests.17"},
        // Deeper than any column: the nearest listed ancestor still names it.
        {"1.3.6.1.4.1.77.1.2.99.1", "LanMgr-MIB", "server.99.1"},
        {"1.3.6.1.2.1.1.1.", "RFC1213-MIB", "sysDescr."},
        {"1.3.6.1.2.1.1.1..", "RFC1213-MIB", "sysDescr.."},
        {"1.3.6.1.2.1.99.1", "", ""},
        {"1", "", ""},
        {"", "", ""},
        {".", "", ""},
    };
    for (const auto& [oid, mib, name] : cases) {
        const TResultRows rows = RowsOf({{oid, "x", 4}});
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].Caption(), mib) << oid;
        EXPECT_EQ(rows[0].SubItem(0), name) << oid;
        // The OID column keeps the OID as it came, whether or not a name was found.
        EXPECT_EQ(rows[0].SubItem(1), oid);
    }
}

// The naming steps exactly as the row builder is meant to take them, each
// read by the row-by-row scan of the list.
TEST(AddReplyRows, NamesAsTheStepwiseLookupDoes) {
    std::vector<TBinding> bindings;
    const TOIDList& list = KnownObjects();
    for (size_t i = 0; i < list.Count(); ++i) {
        const std::string& key = list.Row(i).Key;
        // The tails cover the listed OID itself, short and long instances, and a bare trailing
        // dot. The value "7" can be read as a number, which matters because one refused value
        // would throw and end the whole build.
        for (const char* tail : {"", ".0", ".3", ".192.168.1.10", ".1.2.3.4.5.6.7", "."})
            bindings.push_back({key + tail, "7", 4});
        // The key without its last arc is often not listed, which makes the lookup go on to an
        // ancestor further up or find none.
        bindings.push_back({key.substr(0, key.rfind('.')), "7", 4});
    }
    bindings.push_back({"1.3.6.1.4.1.9.9.9.1", "7", 4});
    TResultRows indexed;
    AddReplyRows(Reply(bindings), Catalog(), indexed);
    // Each binding gives exactly one row, in order, so rows and bindings can be compared by index
    // below.
    ASSERT_EQ(indexed.size(), bindings.size());
    for (size_t i = 0; i < bindings.size(); ++i) {
        const std::string expected = NameByStepwiseLookup(bindings[i].OID, list);
        const TResultRowView row = indexed[i];
        // Joins MIB and name with the bar again, as in the list. An unnamed row has to become an
        // empty text, because a lone bar would not equal the empty result of the stepwise lookup.
        const std::string shown =
            row.Caption().empty() && row.SubItem(0).empty()
                ? std::string()
                : std::string(row.Caption()) + "|" + std::string(row.SubItem(0));
        // Stops at the first difference, since a single wrong step could otherwise report a
        // failure for a great many bindings.
        ASSERT_EQ(shown, expected) << bindings[i].OID;
    }
}

TEST(AddReplyRows, ShowsOIDValuesByNameOnly) {
    // A value is named only if that exact OID is listed, and then without an instance.
    // 1.3.6.1.2.1.1.2.0 carries an instance and so stays in numbers, although the same OID as a
    // row would get a name from its prefix.
    const std::pair<const char*, const char*> cases[] = {
        {"1.3.6.1.2.1.25.2.1.4", "hrStorageFixedDisk"},
        {"1.3.6.1.2.1.25.3.1.7", "1.3.6.1.2.1.25.3.1.7"},
        {"1.3.6.1.2.1.1.2.0", "1.3.6.1.2.1.1.2.0"},
        {"1.3.6.1.4.1.8072.3.2.10", "1.3.6.1.4.1.8072.3.2.10"},
        {"0.0", "0.0"},
    };
    for (const auto& [value, shown] : cases) {
        // The name would pick a number decoder; an OID value never reaches it.
        const TResultRows rows = RowsOf({{"1.3.6.1.2.1.2.2.1.3.1", value, 6}});
        EXPECT_EQ(rows.at(0),
                  Row("RFC1213-MIB", "ifType.1", "1.3.6.1.2.1.2.2.1.3.1", "OID", shown));
    }
}

// Every number row of the dispatch, found by its object's descriptor in the
// list, with values that tell its decoder apart from those of the other rows.
TEST(AddReplyRows, EveryNumberRowPicksItsDecoder) {
    // Each pair in Shown is a value and the text expected for it.
    struct TCase {
        const char* Descriptor;
        std::vector<std::pair<const char*, const char*>> Shown;
    };
    // A bare number as the expected text marks a value without a label: 33 for ifType, or 1 for
    // prtInputDimUnit. Such gaps tell apart decoders that share many of their labels.
    const TCase cases[] = {
        {"ifType", {{"24", "softwareLoopback(24)"}, {"33", "33"}}},
        {"ipRouteProto", {{"9", "is-is(9)"}}},
        {"ipForwarding", {{"2", "not-forwarding(2)"}}},
        {"ipRouteType", {{"3", "direct(3)"}}},
        {"tcpRtoAlgorithm", {{"3", "rsre(3)"}}},
        {"snmpEnableAuthenTraps", {{"2", "disabled(2)"}}},
        {"igmpInterfaceVersion", {{"1", "version1(1)"}}},
        {"prtGeneralReset", {{"5", "resetToNVRAM(5)"}}},
        {"prtCoverStatus", {{"5", "interlockOpen(5)"}}},
        {"prtInputType", {{"6", "continuousRoll(6)"}}},
        {"prtInputDimUnit", {{"1", "1"}, {"4", "micrometers(4)"}}},
        {"prtInputCapacityUnit", {{"8", "sheets(8)"}, {"7", "7"}}},
        {"prtInputSecurity", {{"5", "notPresent(5)"}}},
        {"prtOutputType", {{"6", "mailBox(6)"}}},
        {"prtOutputCapacityUnit", {{"2", "unknown(2)"}, {"7", "7"}}},
        {"prtOutputSecurity", {{"3", "on(3)"}}},
        {"prtOutputDimUnit", {{"1", "1"}, {"3", "tenThousandthsOfInches(3)"}}},
        {"prtOutputStackingOrder", {{"3", "firstToLast(3)"}}},
        {"prtOutputPageDeliveryOrientation", {{"4", "faceDown(4)"}}},
        {"prtMarkerAddressabilityUnit", {{"1", "1"}, {"4", "micrometers(4)"}}},
        {"prtMarkerSuppliesClass", {{"3", "supplyThatIsConsumed(3)"}}},
        {"prtMarkerSuppliesType", {{"21", "tonerCartridge(21)"}}},
        {"prtMarkerSuppliesSupplyUnit", {{"7", "impressions(7)"}}},
        {"prtMarkerColorantRole", {{"3", "process(3)"}}},
        {"prtMediaPathMaxSpeedPrintUnit", {{"7", "impressionsPerHour(7)"}}},
        {"prtMediaPathMediaSizeUnit", {{"1", "1"}, {"4", "micrometers(4)"}}},
        {"prtMediaPathType", {{"5", "simplex(5)"}}},
        {"prtChannelType", {{"11", "chPort9100(11)"}}},
        {"prtChannelState", {{"3", "printDataAccepted(3)"}}},
        {"prtInterpreterLangFamily", {{"6", "langPS(6)"}}},
        {"prtInterpreterDefaultOrientation", {{"3", "portrait(3)"}}},
        {"prtInterpreterTwoWay", {{"3", "yes(3)"}}},
        {"prtConsoleColor", {{"5", "green(5)"}}},
        {"prtAlertSeverityLevel", {{"4", "warning(4)"}}},
        {"prtAlertTrainingLevel", {{"5", "fieldService(5)"}}},
        {"prtAlertGroup", {{"13", "mediaPath(13)"}}},
        {"prtAlertCode",
         {{"1101", "markerTonerEmpty(1101)"}, {"31", "subunitRecoverableStorageError31)"}}},
        {"svSecurityMode", {{"2", "user-level(2)"}}},
        {"svSvcInstalledState", {{"4", "installed(4)"}}},
        {"svSvcOperatingState", {{"4", "paused(4)"}}},
        {"svSvcCanBeUninstalled", {{"2", "can-be-uninstalled(2)"}}},
        {"svSvcCanBePaused", {{"2", "can-be-paused(2)"}}},
        {"svSesClientType", {{"8", "afp-1-1(8)"}}},
        {"useStatus", {{"3", "use-session-lost(3)"}}},
        // The test is "starts with", so the group's index column decodes too.
        {"prtAlertGroupIndex", {{"3", "hostResourcesMIBStorageTable(3)"}}},
        // Not a number row: the value is shown as it came.
        {"prtMarkerSuppliesLevel", {{"3", "3"}}},
    };
    for (const TCase& c : cases) {
        // The instance is needed because an object is named and decoded only through a proper
        // prefix of the row's OID.
        const std::string oid = OIDOf(c.Descriptor) + ".1.2";
        for (const auto& [value, shown] : c.Shown) {
            // An Integer, and a number sent as any other type, decode alike.
            for (int32_t type : {2, 4, 65}) {
                const TResultRows rows = RowsOf({{oid, value, type}});
                // The value is the fourth sub-item, so the count is checked before SubItem(3) is
                // read.
                ASSERT_EQ(rows.at(0).SubItemCount(), 4u) << c.Descriptor;
                EXPECT_EQ(rows[0].SubItem(0), std::string(c.Descriptor) + ".1.2");
                EXPECT_EQ(rows[0].SubItem(3), shown) << c.Descriptor << " " << value;
            }
        }
    }
}

TEST(AddReplyRows, OctetRowsShowOctetStringsAndLeaveOtherTypes) {
    // Holds zero octets at the start and in the middle, so a renderer that dropped zeros or
    // stopped at one would show fewer than six groups.
    const std::string mac = Octets({0x00, 0x0C, 0x29, 0x00, 0xCD, 0xEF});
    // The year takes two octets, 0x07E8 = 2024. Then come month 3, day 15, hour 13, minute 45,
    // second 30 and the tenths of a second.
    const std::string date8 = Octets({0x07, 0xE8, 0x03, 0x0F, 0x0D, 0x2D, 0x1E, 0x00});
    // The three further octets are the direction from UTC, the hours and the minutes, here +01:00.
    const std::string date11 = date8 + Octets({'+', 0x01, 0x00});
    // Most rows decode only octet strings (type 4) and leave other types alone. hrPartitionID is
    // the exception: an Integer "5" is shown as 35, the hexadecimal code of the character 5. A
    // date that is neither 8 nor 11 octets long falls back to hexadecimal and does not throw.
    const std::tuple<const char*, int32_t, std::string, const char*> cases[] = {
        // hrPartitionID shows octets whatever the value's type.
        {"1.3.6.1.2.1.25.3.7.1.3.1.1", 4, Octets({0x00, 0x80, 0x01}), "00:80:01"},
        {"1.3.6.1.2.1.25.3.7.1.3.1.1", 2, "5", "35"},
        {"1.3.6.1.2.1.2.2.1.6.3", 4, mac, "00:0C:29:00:CD:EF"},
        {"1.3.6.1.2.1.4.22.1.2.2.10.0.0.1", 4, mac, "00:0C:29:00:CD:EF"},
        {"1.3.6.1.2.1.3.1.1.2.1.1.10.0.0.1", 4, Octets({0x02, 0x1A}), "02:1A"},
        // Not an octet string: the default, which drops zero octets.
        {"1.3.6.1.2.1.2.2.1.6.3", 64, Octets({0x01, 0x00, 0x02}), "\x01\x02"},
        {"1.3.6.1.2.1.25.1.2.0", 4, date8, "2024-03-15 13:45.30"},
        {"1.3.6.1.2.1.25.1.2.0", 4, date11, "2024-03-15 13:45.30 +01:00"},
        {"1.3.6.1.2.1.25.6.3.1.5.1", 4, date8, "2024-03-15 13:45.30"},
        {"1.3.6.1.2.1.25.3.8.1.8.1", 4, date11, "2024-03-15 13:45.30 +01:00"},
        // A date of another length still shows, and the Walk goes on.
        {"1.3.6.1.2.1.25.1.2.0", 4, Octets({0x07, 0xE8, 0x03}), "07:E8:03"},
        {"1.3.6.1.2.1.25.1.2.0", 4, date8 + Octets({0x2B}), "07:E8:03:0F:0D:2D:1E:00:2B"},
        {"1.3.6.1.2.1.25.1.2.0", 4, "", ""},
        {"1.3.6.1.2.1.25.1.2.0", 67, "12345", "12345"},
        {"1.3.6.1.4.1.77.1.1.3.0", 4, Octets({0x74, 0x00, 0x01}), "74:00:01"},
        {"1.3.6.1.4.1.77.1.1.3.0", 2, "7", "7"},
        {"1.3.6.1.2.1.1.3.0", 67, "123456", "123456"},
        {"1.3.6.1.2.1.1.5.0", 4, std::string("ho\0st\0", 6), "host"},
    };
    for (const auto& [oid, type, value, shown] : cases) {
        const TResultRows rows = RowsOf({{oid, value, type}});
        ASSERT_EQ(rows.at(0).SubItemCount(), 4u) << oid;
        EXPECT_EQ(rows[0].SubItem(3), shown) << oid << " type " << type;
    }
}

TEST(AddReplyRows, TestsNamesCaseSensitivelyAndInTableOrder) {
    // The descriptors are made up so that a name matches a rule in the wrong case, in its middle,
    // or matches two rules at once. ifType must stand at the start of a name, while PhysAddress
    // and Date may stand anywhere in it.
    TOIDList list;
    list.SetValue("1.1", "X|iftypeLower");
    list.SetValue("1.2", "X|myPhysAddressCopy");
    list.SetValue("1.3", "X|hrPartitionIDDate");
    list.SetValue("1.4", "X|ifTypeDate");
    list.SetValue("1.5", "X|physaddress");
    list.SetValue("1.6", "X|lastDateOfUse");
    const std::string date8 = Octets({0x07, 0xE8, 0x03, 0x0F, 0x0D, 0x2D, 0x1E, 0x00});
    // The entry 1.4 is left out because its row throws, and it is tested alone at the end. From
    // rows[3] on, the index therefore no longer follows the list: rows[3] is 1.5 and rows[4] is
    // 1.6.
    const TResultRows rows = RowsOf({{"1.1.1", "6", 2},
                                     {"1.2.1", "\x0A\x0B", 4},
                                     {"1.3.1", date8, 4},
                                     {"1.5.1", std::string("a\0b", 3), 4},
                                     {"1.6.1", date8, 4}},
                                    list);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0].SubItem(3), "6");
    // PhysAddress is found in the middle of myPhysAddressCopy.
    EXPECT_EQ(rows[1].SubItem(3), "0A:0B");
    // The name also contains Date and the value is a valid date, but hrPartitionID is tested first
    // and shows plain octets.
    EXPECT_EQ(rows[2].SubItem(3), "07:E8:03:0F:0D:2D:1E:00");
    // The lower-case physaddress matches no rule, so the default applies: the NUL is dropped and
    // the rest is text.
    EXPECT_EQ(rows[3].SubItem(3), "ab");
    EXPECT_EQ(rows[4].SubItem(3), "2024-03-15 13:45.30");
    // ifType comes before Date: the octets go to the number decoder and fail.
    EXPECT_THROW(RowsOf({{"1.4.1", date8, 4}}, list), EConvertError);
}

TEST(AddReplyRows, RowsOfOneColumnEachFollowTheirOwnTypeAndName) {
    // A Walk lists a column row after row: the same descriptor again, with a
    // value type that may change, or arcs that are not plain numbers.
    const std::string mac = Octets({0x02, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E});
    // The last octet, the tenths of a second, is 1 here, yet the date expected below is the same
    // as with 0, because tenths are not shown.
    const std::string date8 = Octets({0x07, 0xE8, 0x03, 0x0F, 0x0D, 0x2D, 0x1E, 0x01});
    // Neighbouring rows share a descriptor but differ in type or arcs, so a rule chosen for one
    // row and reused for the next without a new check would show up in the values below.
    const TResultRows rows = RowsOf({{"1.3.6.1.2.1.2.2.1.6.1", mac, 4},
                                     {"1.3.6.1.2.1.2.2.1.6.2", "7", 2},
                                     {"1.3.6.1.2.1.2.2.1.6.3", mac, 4},
                                     {"1.3.6.1.2.1.1.1.0", date8, 4},
                                     {"1.3.6.1.2.1.1.1.Date", date8, 4},
                                     {"1.3.6.1.2.1.1.1.1", date8, 4},
                                     {"1.3.6.1.2.1.2.2.1.3.1", "6", 2},
                                     {"1.3.6.1.2.1.2.2.1.3.2", "24", 2},
                                     // Letters in the arcs of numbers and OIDs.
                                     {"1.3.6.1.2.1.1.1.ifType", "6", 2},
                                     {"1.3.6.1.2.1.1.1.Date", "5", 2},
                                     {"1.3.6.1.2.1.2.2.1.3.x", "6", 2},
                                     {"1.3.6.1.2.1.1.1.PhysAddress", "1.3", 6}});
    ASSERT_EQ(rows.size(), 12u);
    // The name is sysDescr.ifType. ifType is not at its start, so the number is not decoded.
    EXPECT_EQ(rows[8].SubItem(3), "6");
    // The Date rule finds its word in the arcs but applies to octet strings only, and this is an
    // Integer.
    EXPECT_EQ(rows[9].SubItem(3), "5");
    // The descriptor alone picks the number decoder, so an arc that is no number does not disturb
    // it.
    EXPECT_EQ(rows[10].SubItem(3), "ethernet-csmacd(6)");
    EXPECT_EQ(rows[11].SubItem(3), "1.3");
    EXPECT_EQ(rows[0].SubItem(3), "02:1A:2B:3C:4D:5E");
    EXPECT_EQ(rows[1].SubItem(3), "7");
    EXPECT_EQ(rows[2].SubItem(3), "02:1A:2B:3C:4D:5E");
    // Not text, so shown as octets by the default rule.
    EXPECT_EQ(rows[3].SubItem(3), "07:E8:03:0F:0D:2D:1E:01");
    EXPECT_EQ(rows[4].SubItem(0), "sysDescr.Date");
    // For octet strings the whole name is searched, arcs included, so Date in the instance turns a
    // sysDescr value into a date.
    EXPECT_EQ(rows[4].SubItem(3), "2024-03-15 13:45.30");
    // The same descriptor and octets as the row before, but without Date in the arcs, so the
    // default rule applies again.
    EXPECT_EQ(rows[5].SubItem(3), "07:E8:03:0F:0D:2D:1E:01");
    EXPECT_EQ(rows[6].SubItem(3), "ethernet-csmacd(6)");
    EXPECT_EQ(rows[7].SubItem(3), "softwareLoopback(24)");
}

TEST(AddReplyRows, StopsAtAValueANumberRowCannotRead) {
    // 4294967295 is 2^32 - 1, a legal Gauge but above 2147483647, the largest number a number row
    // can read.
    const TSnmpMessage reply = Reply({
        {"1.3.6.1.2.1.1.5.0", "host", 4},
        {"1.3.6.1.2.1.2.2.1.3.1", "4294967295", 66},
        {"1.3.6.1.2.1.2.2.1.3.2", "6", 2},
    });
    // Declared outside the try block so that the rows built before the exception can still be
    // examined.
    TResultRows rows;
    try {
        AddReplyRows(reply, Catalog(), rows);
        FAIL() << "no failure";
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'4294967295' is not a valid integer value");
    }
    // The row before the failure stays, the failing row is there in part, and the third binding is
    // never reached.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], Row("RFC1213-MIB", "sysName.0", "1.3.6.1.2.1.1.5.0", "String", "host"));
    // Name, OID and type are already in the row when its value is decoded, so the exception leaves
    // three sub-items and no value. A reader of such rows must not assume a fourth.
    const TResultRow partial = {"RFC1213-MIB", {"ifType.1", "1.3.6.1.2.1.2.2.1.3.1", "Gauge"}};
    EXPECT_EQ(rows[1], partial);
}

TEST(AddReplyRows, NumberRowsRefuseTextsThatAreNotNumbers) {
    // The two long numbers lie just outside the 32-bit range, one above 2147483647 and one below
    // -2147483648.
    for (const char* value : {"", "ethernet", "2147483648", "-2147483649", "6 6"}) {
        try {
            RowsOf({{"1.3.6.1.2.1.43.18.1.1.7.1.1", value, 4}});
            // Records the failure without leaving the loop, so the remaining texts are still
            // tried.
            ADD_FAILURE() << "no failure for '" << value << "'";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), "'" + std::string(value) + "' is not a valid integer value");
        }
    }
    // The lowest 32-bit number is still accepted. It has no label, so it is shown as a bare
    // number.
    EXPECT_EQ(RowsOf({{"1.3.6.1.2.1.2.2.1.3.1", "-2147483648", 2}}).at(0).SubItem(3),
              "-2147483648");
}

// A number row reads its value by the program's number rule, whatever the
// text looks like.
TEST(AddReplyRows, NumberRowsReadValuesByTheNumberRule) {
    for (const char* value : {"6", "06", "000000006", "999999999", "1000000000", "2147483647", " 6",
                              "+6", "-6", "x6", "$6", "0x6", "6 ", "0", "1a"}) {
        int32_t number = 0;
        // The expectation comes from the shared number rule and not from fixed texts, so the rows
        // have to agree with TryTextToInteger on signs, blanks, prefixes and leading zeros. A
        // refusal there must match an exception here, and both become the same marker text.
        const std::string expected = TryTextToInteger(value, number)
                                         ? EnumTextOrNumber(IfTypeTexts, number)
                                         : std::string("(refused)");
        std::string shown;
        try {
            shown = std::string(RowsOf({{"1.3.6.1.2.1.2.2.1.3.1", value, 2}}).at(0).SubItem(3));
        } catch (const EConvertError&) {
            shown = "(refused)";
        }
        EXPECT_EQ(shown, expected) << "'" << value << "'";
    }
}

TEST(AddReplyRows, AppendsWithoutClearing) {
    TResultRows rows;
    // An empty reply adds nothing, whether the rows are empty, as here, or already filled, as two
    // calls further down.
    AddReplyRows(Reply({}), Catalog(), rows);
    EXPECT_TRUE(rows.empty());
    AddReplyRows(Reply({{"1.3.6.1.2.1.1.3.0", "42", 67}}), Catalog(), rows);
    AddReplyRows(Reply({}), Catalog(), rows);
    // Rows keep the order of the reply and are not sorted by OID: sysServices (7) stays ahead of
    // sysDescr (1).
    AddReplyRows(Reply({{"1.3.6.1.2.1.1.7.0", "72", 2}, {"1.3.6.1.2.1.1.1.0", "d", 4}}), Catalog(),
                 rows);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], Row("RFC1213-MIB", "sysUpTime.0", "1.3.6.1.2.1.1.3.0", "Timeticks", "42"));
    EXPECT_EQ(rows[1].SubItem(0), "sysServices.0");
    EXPECT_EQ(rows[2].SubItem(0), "sysDescr.0");
}

TEST(AddReplyRows, SplitsAtTheFirstBarOfTheWholeText) {
    TOIDList list;
    list.SetValue("1.1", "NoBar");
    list.SetValue("1.2", "A|b|c");
    // The split is made after the instance is appended. "NoBar.5" has no bar and leaves both
    // columns empty, "NoBar.x|y" splits at the bar that came with the arcs, and "A|b|c.7" keeps
    // its second bar in the name.
    const TResultRows rows =
        RowsOf({{"1.1.5", "v", 4}, {"1.1.x|y", "v", 4}, {"1.2.7", "v", 4}}, list);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].Caption(), "");
    EXPECT_EQ(rows[0].SubItem(0), "");
    EXPECT_EQ(rows[1].Caption(), "NoBar.x");
    EXPECT_EQ(rows[1].SubItem(0), "y");
    EXPECT_EQ(rows[2].Caption(), "A");
    EXPECT_EQ(rows[2].SubItem(0), "b|c.7");
}

namespace {

// Values the default rule shows: text as it came (less NULs), anything else
// as hexadecimal octets of every octet, NULs included.
struct TDefaultCase {
    const char* Name;
    std::string Value;
    // A plain C string is enough here, because a shown value holds no NUL: it is either dropped or
    // written as 00.
    const char* Shown;
};

TEST(AddReplyRows, DefaultRuleShowsOctetsThatAreNoTextAsHex) {
    // NULs are dropped only if what remains is text. One control octet or one broken UTF-8
    // sequence turns the whole value to hexadecimal, with the NULs back in it: 00 01 00 gives
    // 00:01:00, while two NULs alone give an empty text. C2 85 is well-formed UTF-8 but stands for
    // the control character U+0085, so it counts as no text. The UTF-8 literal is split because
    // the c of "che" would otherwise be read as part of the hexadecimal escape.
    const TDefaultCase cases[] = {
        {"text", "Linux agent 6.1", "Linux agent 6.1"},
        {"trailing NUL dropped", std::string("eth0\0", 5), "eth0"},
        {"tab, CR and LF are text", "a\tb\r\nc", "a\tb\r\nc"},
        {"UTF-8 text",
         "K\xC3\xBC"
         "che \xE2\x82\xAC",
         "K\xC3\xBC"
         "che \xE2\x82\xAC"},
        {"engine ID", Octets({0x80, 0x00, 0x1F, 0x88, 0x80, 0x59, 0xDC, 0x48, 0x61}),
         "80:00:1F:88:80:59:DC:48:61"},
        {"control octet", Octets({'a', 0x01, 'b'}), "61:01:62"},
        {"DEL", Octets({'a', 0x7F}), "61:7F"},
        {"C1 control in UTF-8", Octets({0xC2, 0x85}), "C2:85"},
        {"overlong form", Octets({0xC0, 0xAF}), "C0:AF"},
        {"surrogate", Octets({0xED, 0xA0, 0x80}), "ED:A0:80"},
        {"cut sequence", Octets({'x', 0xE2, 0x82}), "78:E2:82"},
        {"NULs kept in hex", Octets({0x00, 0x01, 0x00}), "00:01:00"},
        {"only NULs give empty text", std::string("\0\0", 2), ""},
    };
    for (const TDefaultCase& c : cases) {
        const TResultRows rows = RowsOf({{"1.3.6.1.2.1.1.5.0", c.Value, 4}});
        ASSERT_EQ(rows.size(), 1u) << c.Name;
        EXPECT_EQ(rows[0].SubItem(3), c.Shown) << c.Name;
    }
    // An Opaque carries octets too: snmpd's laLoadFloat is a float inside one.
    EXPECT_EQ(RowsOf({{"1.3.6.1.4.1.2021.10.1.6.1",
                       Octets({0x9F, 0x78, 0x04, 0x3F, 0xE5, 0x50, 0x00}), 68}})[0]
                  .SubItem(3),
              "9F:78:04:3F:E5:50:00");
    // Octets of an Opaque that are text are shown as text, just as for an octet string.
    EXPECT_EQ(RowsOf({{"1.3.6.1.4.1.2021.10.1.6.1", "text", 68}})[0].SubItem(3), "text");
    // Other types keep the value text as it came; renderers chosen by name stay.
    EXPECT_EQ(RowsOf({{"1.3.6.1.2.1.1.5.0", Octets({0x01, 0x02}), 64}})[0].SubItem(3),
              Octets({0x01, 0x02}));
    // The name rule goes ahead of the default, which would have dropped the zero octet before
    // judging the rest.
    EXPECT_EQ(RowsOf({{"1.3.6.1.2.1.2.2.1.6.2", Octets({0x00, 0x1A}), 4}})[0].SubItem(3), "00:1A");
}

} // namespace

// The exceptions of version 2c are rows with their type's name and no value,
// also under a name whose rule would read the value as a number or octets.
TEST(AddReplyRows, ExceptionsHaveAnEmptyValue) {
    // Types 128, 129 and 130 have to be recognised before the rules by name: the empty value under
    // ifType would otherwise go to the number decoder, which throws on an empty text. The
    // Counter64 holds 2^64 - 1 and must come through as text, in full.
    const TResultRows rows = RowsOf({
        {"1.3.6.1.2.1.1.99.0", "", 128},
        {"1.3.6.1.2.1.2.2.1.3.99", "", 129},
        {"1.3.6.1.2.1.2.2.1.6.99", "", 129},
        {"1.3.6.1.4.1.9.9.6", "18446744073709551615", 70},
        {"1.3.6.1.2.1.99", "", 130},
    });
    // An exception row is still named where a prefix is listed, as with ifType.99. Nothing above
    // 1.3.6.1.2.1.1.99.0 is listed, so its MIB and name stay empty.
    const TResultRows expected = {
        Row("", "", "1.3.6.1.2.1.1.99.0", "noSuchObject", ""),
        Row("RFC1213-MIB", "ifType.99", "1.3.6.1.2.1.2.2.1.3.99", "noSuchInstance", ""),
        Row("RFC1213-MIB", "ifPhysAddress.99", "1.3.6.1.2.1.2.2.1.6.99", "noSuchInstance", ""),
        Row("", "", "1.3.6.1.4.1.9.9.6", "Counter64", "18446744073709551615"),
        Row("", "", "1.3.6.1.2.1.99", "endOfMibView", ""),
    };
    EXPECT_EQ(rows, expected);
}

// An agent's arc of 2^64 + 1 under system: its low 64 bits would read as
// sysDescr, which the row must not be named as, in its name or as a value.
TEST(AddReplyRows, ALongArcNamesNoOtherObject) {
    // The first octet 0x2B is 43 = 1 * 40 + 3, which gives 1.3. The last arc has ten octets of
    // seven bits each: 0x82 adds 2 * 2^63 = 2^64, the 0x80 octets add nothing, and the final 0x01
    // adds 1. Cut to 64 bits, the arc would be 1.
    const std::string oid = Octets({0x2B, 0x06, 0x01, 0x02, 0x01, 0x01, 0x82, 0x80, 0x80, 0x80,
                                    0x80, 0x80, 0x80, 0x80, 0x80, 0x01});
    // The same OID is both the name and the value of the binding, so one row tests both lookups.
    const std::string binding = EncodeBerItem(oid, TagOid) + EncodeBerItem(oid, TagOid);
    // Request ID 7, error status 0 and error index 0, each as an INTEGER, then the binding in its
    // own sequence inside the sequence of the list.
    const std::string pdu = Octets({0x02, 0x01, 0x07, 0x02, 0x01, 0x00, 0x02, 0x01, 0x00}) +
                            EncodeBerItem(EncodeBerItem(binding, 0x30), 0x30);
    // The message starts with version number 0, which is version 1, and an empty community,
    // followed by the response PDU.
    const std::string datagram = EncodeBerItem(
        Octets({0x02, 0x01, 0x00, 0x04, 0x00}) + EncodeBerItem(pdu, GetResponsePdu), 0x30);
    TSnmpMessage reply(nullptr);
    // This test goes through the packet parser, unlike the others, because the arc has to survive
    // the decoding of its octets as well as the naming.
    reply.ParsePacket(datagram);
    TResultRows rows;
    AddReplyRows(reply, Catalog(), rows);
    // With the arc kept whole, no listed object is a prefix of the OID and none equals it, so the
    // name stays empty and the value is shown in numbers.
    const TResultRows expected = {
        Row("", "", "1.3.6.1.2.1.1.18446744073709551617", "OID",
            "1.3.6.1.2.1.1.18446744073709551617"),
    };
    EXPECT_EQ(rows, expected);
}
