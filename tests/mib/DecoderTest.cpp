// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/TextInteger.h"
#include "mib/NetworkEnums.h"
#include "mib/PrinterEnums.h"

#include <algorithm>
#include <climits>
#include <gtest/gtest.h>
#include <span>
#include <string>
#include <vector>

namespace {

using TTexts = std::span<const TEnumText>;

// Checks number-to-text tables from the network and printer enumerations through one shared
// lookup, EnumTextOrNumber. A row of this type pairs a table with its expected count, its first
// and last texts and one number that has none. The first test probes those ends and some extreme
// values, the second sweeps a whole range of numbers and counts hits, and the third pins exact
// spellings that the sweep cannot judge. A table that gains or loses an entry needs its row
// changed too.
struct TDecoderCase {
    const char* Name;
    TTexts Texts;

    std::string Decode(int32_t number) const { return EnumTextOrNumber(Texts, number); }
    int Listed; // how many numbers have a text
    int32_t First;
    const char* FirstText;
    int32_t Last;
    const char* LastText;
    int32_t Unlisted; // a number inside or just past the list without a text
};

// Expands to the table's name as a string followed by the table itself, filling Name and Texts
// together so that a failure trace cannot name the wrong table.
#define DECODER(f) #f, f

// Values follow the field order of TDecoderCase. Where a list has a gap, the last column picks a
// number from it: PrtCapacityUnitTexts runs from 1 to 19 with only 9 texts, and 5 is one of those
// missing. Lists without a gap use the number after the last, such as 33 for IfTypeTexts, and
// lists starting at 3 may use one below the start.
const TDecoderCase Decoders[] = {
    {DECODER(IfTypeTexts), 32, 1, "other(1)", 32, "frame-relay(32)", 33},
    {DECODER(IpForwardingTexts), 2, 1, "forwarding(1)", 2, "not-forwarding(2)", 3},
    {DECODER(IpRouteTypeTexts), 4, 1, "other(1)", 4, "indirect(4)", 5},
    {DECODER(IpRouteProtoTexts), 14, 1, "other(1)", 14, "bgp(14)", 15},
    {DECODER(TcpRtoAlgorithmTexts), 4, 1, "other(1)", 4, "vanj(4)", 5},
    {DECODER(SnmpEnableAuthenTrapsTexts), 2, 1, "enabled(1)", 2, "disabled(2)", 3},
    {DECODER(IgmpInterfaceVersionTexts), 2, 1, "version1(1)", 2, "version2(2)", 3},
    {DECODER(SvSecurityModeTexts), 2, 1, "share-level(1)", 2, "user-level(2)", 3},
    {DECODER(SvSvcInstalledStateTexts), 4, 1, "uninstalled(1)", 4, "installed(4)", 5},
    {DECODER(SvSvcOperatingStateTexts), 4, 1, "active(1)", 4, "paused(4)", 5},
    {DECODER(SvSvcCanBeUninstalledTexts), 2, 1, "cannot-be-uninstalled(1)", 2,
     "can-be-uninstalled(2)", 3},
    {DECODER(SvSvcCanBePausedTexts), 2, 1, "cannot-be-paused(1)", 2, "can-be-paused(2)", 3},
    {DECODER(SvSesClientTypeTexts), 10, 1, "down-level(1)", 10, "nt-3-1(10)", 11},
    {DECODER(UseStatusTexts), 6, 1, "use-ok(1)", 6, "use-reconnecting(6)", 7},
    {DECODER(PrtMediaUnitTexts), 2, 3, "tenThousandthsOfInches(3)", 4, "micrometers(4)", 1},
    {DECODER(PrtCapacityUnitTexts), 9, 1, "other(1)", 19, "percent(19)", 5},
    {DECODER(PrtPrintOrientationTexts), 3, 1, "other(1)", 4, "landscape(4)", 2},
    {DECODER(PrtCoverStatusTexts), 5, 1, "other(1)", 6, "interlockClosed(6)", 2},
    {DECODER(PresentOnOffTexts), 4, 1, "other(1)", 5, "notPresent(5)", 2},
    {DECODER(PrtGeneralResetTexts), 4, 3, "notResetting(3)", 6, "resetToFactoryDefaults(6)", 2},
    {DECODER(PrtChannelStateTexts), 3, 1, "other(1)", 4, "noDataAccepted(4)", 2},
    {DECODER(PrtChannelTypeTexts), 43, 1, "other(1)", 44, "chIPP(44)", 2},
    {DECODER(PrtInterpreterLangFamilyTexts), 59, 1, "other(1)", 59, "langFujitsu(59)", 60},
    {DECODER(PrtInputTypeTexts), 7, 1, "other(1)", 7, "continuousFanFold(7)", 8},
    {DECODER(PrtOutputTypeTexts), 7, 1, "other(1)", 7, "continuousFanFold(7)", 8},
    {DECODER(PrtOutputStackingOrderTexts), 4, 1, "other(1)", 4, "lastToFirst(4)", 5},
    {DECODER(PrtOutputPageDeliveryOrientationTexts), 2, 3, "faceUp(3)", 4, "faceDown(4)", 2},
    {DECODER(PrtMarkerSuppliesTypeTexts), 34, 1, "other(1)", 34, "covers(34)", 35},
    {DECODER(PrtMarkerSuppliesSupplyUnitTexts), 15, 1, "other(1)", 19, "percent(19)", 5},
    {DECODER(PrtMarkerSuppliesClassTexts), 3, 1, "other(1)", 4, "receptacleThatIsFilled(4)", 2},
    {DECODER(PrtMarkerColorantRoleTexts), 3, 1, "other(1)", 4, "spot(4)", 2},
    {DECODER(PrtMarkerAddressabilityUnitTexts), 2, 3, "tenThousandthsOfInches(3)", 4,
     "micrometers(4)", 1},
    {DECODER(PrtMediaPathMaxSpeedPrintUnitTexts), 9, 3, "tenThousandthsOfInchesPerHour(3)", 17,
     "metersPerHour(17)", 10},
    {DECODER(PrtMediaPathTypeTexts), 5, 1, "other(1)", 5, "simplex(5)", 6},
    {DECODER(PrtInterpreterTwoWayTexts), 2, 3, "yes(3)", 4, "no(4)", 2},
    {DECODER(PrtConsoleColorTexts), 10, 1, "other(1)", 10, "orange(10)", 11},
    {DECODER(PrtAlertSeverityLevelTexts), 4, 1, "other(1)", 5, "warningBinaryChangeEvent(5)", 2},
    {DECODER(PrtAlertTrainingLevelTexts), 7, 1, "other(1)", 7, "noInterventionRequired(7)", 8},
    {DECODER(PrtAlertGroupTexts), 21, 1, "other(1)", 33, "finAttributeTable(33)", 19},
    {DECODER(PrtAlertCodeTexts), 95, 1, "other(1)", 1801, "alertRemovalOfBinaryChangeEntry(1801)",
     1508},
};

#undef DECODER

} // namespace

TEST(Decoders, GiveFirstLastAndPlainNumbers) {
    for (const TDecoderCase& d : Decoders) {
        // Adds the table's name to each failure below, as all rows share the same assertions.
        SCOPED_TRACE(d.Name);
        EXPECT_EQ(d.Decode(d.First), d.FirstText);
        EXPECT_EQ(d.Decode(d.Last), d.LastText);
        EXPECT_EQ(d.Decode(d.Unlisted), IntegerToText(d.Unlisted));
        // Zero, negatives and both ends of int32_t must come back as plain decimals, so a lookup
        // may not use the number as an unchecked index. Last + 1 catches a list that runs on too
        // far, for instance 1802 for PrtAlertCodeTexts.
        for (int32_t n : {0, -1, INT32_MIN, INT32_MAX, d.Last + 1})
            EXPECT_EQ(d.Decode(n), IntegerToText(n)) << n;
    }
}

// Every text carries its own number, so a text put under the wrong number or a
// number left out shows here without listing each label.
TEST(Decoders, ListEachTextUnderItsOwnNumber) {
    for (const TDecoderCase& d : Decoders) {
        SCOPED_TRACE(d.Name);
        int listed = 0;
        // The upper bound has to stay above the largest number in any table, now 1801, or the
        // count below would miss entries. Starting at -2 also covers negatives and zero.
        for (int32_t n = -2; n <= 2000; ++n) {
            const std::string text = d.Decode(n);
            const std::string number = IntegerToText(n);
            // A plain decimal is how the lookup reports a number without a text, so it counts as
            // unlisted.
            if (text == number) continue;
            ++listed;
            // Only the closing parenthesis is required, because the text for alert code 31 ends in
            // "Error31)" with no opening one.
            EXPECT_TRUE(text.ends_with(number + ")")) << n << ": " << text;
            // Demands more than the number and its parenthesis: for 31 the text must be longer
            // than the three characters of "31)", so an entry with an empty label fails.
            EXPECT_GT(text.size(), number.size() + 1) << n;
        }
        // The sweep asks for each number once, so this counts distinct numbers with a text, not
        // table entries. A lost entry in the middle of a list shows here even when both ends are
        // right.
        EXPECT_EQ(listed, d.Listed);
    }
}

// These texts are compared whole because their odd spelling, case or punctuation is part of the
// expected output. Tidying "hundrethsOfFluidOunces" or adding the parenthesis missing at 31 would
// fail here. The rows for 39 and for addressability unit 1 pin numbers that must stay without a
// label.
TEST(Decoders, KeepTheIrregularTexts) {
    const std::tuple<TTexts, int32_t, const char*> cases[] = {
        {PrtAlertCodeTexts, 31, "subunitRecoverableStorageError31)"},
        {PrtAlertCodeTexts, 32, "subunitUnrecoverableStorageError(32)"},
        {PrtAlertCodeTexts, 39, "39"},
        {PrtAlertCodeTexts, 1304, "mediaPathcannotDuplexMediaSelected(1304)"},
        {PrtAlertCodeTexts, 1509, "interpreterComplexPageEncountered(1509)"},
        {PrtMarkerSuppliesSupplyUnitTexts, 14, "hundrethsOfFluidOunces(14)"},
        {PrtInterpreterLangFamilyTexts, 33, "langimPress(33)"},
        {IpRouteProtoTexts, 9, "is-is(9)"},
        {IpRouteProtoTexts, 11, "ciscoIgrp(11)"},
        {IfTypeTexts, 6, "ethernet-csmacd(6)"},
        {PrtCoverStatusTexts, 3, "coverOpen(3)"},
        {PrtAlertGroupTexts, 18, "alert(18)"},
        {PrtAlertGroupTexts, 30, "finDevice(30)"},
        {PrtCapacityUnitTexts, 1, "other(1)"},
        {PrtMarkerAddressabilityUnitTexts, 1, "1"},
    };
    for (const auto& [texts, number, text] : cases)
        EXPECT_EQ(EnumTextOrNumber(texts, number), text) << text;
}
