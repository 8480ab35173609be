// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/TextInteger.h"
#include "mib/GetPrtTC.h"
#include "mib/NetworkTC.h"

#include <algorithm>
#include <climits>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using TDecoder = std::string (*)(int32_t);

struct TDecoderCase {
    const char* Name;
    TDecoder Decode;
    int Listed; // how many numbers have a text
    int32_t First;
    const char* FirstText;
    int32_t Last;
    const char* LastText;
    int32_t Unlisted; // a number inside or just past the list without a text
};

#define DECODER(f) #f, f

const TDecoderCase Decoders[] = {
    {DECODER(GetIfTypeTC), 32, 1, "other(1)", 32, "frame-relay(32)", 33},
    {DECODER(GetIpForwardingTC), 2, 1, "forwarding(1)", 2, "not-forwarding(2)", 3},
    {DECODER(GetIpRouteTypeTC), 4, 1, "other(1)", 4, "indirect(4)", 5},
    {DECODER(GetIpRouteProtoTC), 14, 1, "other(1)", 14, "bgp(14)", 15},
    {DECODER(GetTcpRtoAlgorithmTC), 4, 1, "other(1)", 4, "vanj(4)", 5},
    {DECODER(GetSnmpEnableAuthenTrapsTC), 2, 1, "enabled(1)", 2, "disabled(2)", 3},
    {DECODER(GetIgmpInterfaceVersionTC), 2, 1, "version1(1)", 2, "version2(2)", 3},
    {DECODER(GetSvSecurityModeTC), 2, 1, "share-level(1)", 2, "user-level(2)", 3},
    {DECODER(GetSvSvcInstalledStateTC), 4, 1, "uninstalled(1)", 4, "installed(4)", 5},
    {DECODER(GetSvSvcOperatingStateTC), 4, 1, "active(1)", 4, "paused(4)", 5},
    {DECODER(GetSvSvcCanBeUninstalledTC), 2, 1, "cannot-be-uninstalled(1)", 2,
     "can-be-uninstalled(2)", 3},
    {DECODER(GetSvSvcCanBePausedTC), 2, 1, "cannot-be-paused(1)", 2, "can-be-paused(2)", 3},
    {DECODER(GetSvSesClientTypeTC), 10, 1, "down-level(1)", 10, "nt-3-1(10)", 11},
    {DECODER(GetUseStatusTC), 6, 1, "use-ok(1)", 6, "use-reconnecting(6)", 7},
    {DECODER(GetPrtMediaUnitTC), 2, 3, "tenThousandthsOfInches(3)", 4, "micrometers(4)", 1},
    {DECODER(GetPrtCapacityUnitTC), 9, 1, "other(1)", 19, "percent(19)", 5},
    {DECODER(GetPrtPrintOrientationTC), 3, 1, "other(1)", 4, "landscape(4)", 2},
    {DECODER(GetPrtCoverStatusTC), 5, 1, "other(1)", 6, "interlockClosed(6)", 2},
    {DECODER(GetPresentOnOffTC), 4, 1, "other(1)", 5, "notPresent(5)", 2},
    {DECODER(GetPrtGeneralResetTC), 4, 3, "notResetting(3)", 6, "resetToFactoryDefaults(6)", 2},
    {DECODER(GetPrtChannelStateTC), 3, 1, "other(1)", 4, "noDataAccepted(4)", 2},
    {DECODER(GetPrtChannelTypeTC), 43, 1, "other(1)", 44, "chIPP(44)", 2},
    {DECODER(GetPrtInterpreterLangFamilyTC), 59, 1, "other(1)", 59, "langFujitsu(59)", 60},
    {DECODER(GetPrtInputTypeTC), 7, 1, "other(1)", 7, "continuousFanFold(7)", 8},
    {DECODER(GetPrtOutputTypeTC), 7, 1, "other(1)", 7, "continuousFanFold(7)", 8},
    {DECODER(GetPrtOutputStackingOrderTC), 4, 1, "other(1)", 4, "lastToFirst(4)", 5},
    {DECODER(GetPrtOutputPageDeliveryOrientationTC), 2, 3, "faceUp(3)", 4, "faceDown(4)", 2},
    {DECODER(GetPrtMarkerSuppliesTypeTC), 34, 1, "other(1)", 34, "covers(34)", 35},
    {DECODER(GetPrtMarkerSuppliesSupplyUnitTC), 15, 1, "other(1)", 19, "percent(19)", 5},
    {DECODER(GetPrtMarkerSuppliesClassTC), 3, 1, "other(1)", 4, "receptacleThatIsFilled(4)", 2},
    {DECODER(GetPrtMarkerColorantRoleTC), 3, 1, "other(1)", 4, "spot(4)", 2},
    {DECODER(GetPrtMarkerAddressabilityUnitTC), 2, 3, "tenThousandthsOfInches(3)", 4,
     "micrometers(4)", 1},
    {DECODER(GetPrtMediaPathMaxSpeedPrintUnitTC), 9, 3, "tenThousandthsOfInchesPerHour(3)", 17,
     "metersPerHour(17)", 10},
    {DECODER(GetPrtMediaPathTypeTC), 5, 1, "other(1)", 5, "simplex(5)", 6},
    {DECODER(GetPrtInterpreterTwoWayTC), 2, 3, "yes(3)", 4, "no(4)", 2},
    {DECODER(GetPrtConsoleColorTC), 10, 1, "other(1)", 10, "orange(10)", 11},
    {DECODER(GetPrtAlertSeverityLevelTC), 4, 1, "other(1)", 5, "warningBinaryChangeEvent(5)", 2},
    {DECODER(GetPrtAlertTrainingLevelTC), 7, 1, "other(1)", 7, "noInterventionRequired(7)", 8},
    {DECODER(GetPrtAlertGroupTC), 21, 1, "other(1)", 33, "finAttributeTable(33)", 19},
    {DECODER(GetPrtAlertCodeTC), 95, 1, "other(1)", 1801, "alertRemovalOfBinaryChangeEntry(1801)",
     1508},
};

#undef DECODER

} // namespace

TEST(Decoders, GiveFirstLastAndPlainNumbers) {
    for (const TDecoderCase& d : Decoders) {
        SCOPED_TRACE(d.Name);
        EXPECT_EQ(d.Decode(d.First), d.FirstText);
        EXPECT_EQ(d.Decode(d.Last), d.LastText);
        EXPECT_EQ(d.Decode(d.Unlisted), IntegerToText(d.Unlisted));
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
        for (int32_t n = -2; n <= 2000; ++n) {
            const std::string text = d.Decode(n);
            const std::string number = IntegerToText(n);
            if (text == number) continue;
            ++listed;
            EXPECT_TRUE(text.ends_with(number + ")")) << n << ": " << text;
            EXPECT_GT(text.size(), number.size() + 1) << n;
        }
        EXPECT_EQ(listed, d.Listed);
    }
}

TEST(Decoders, KeepTheIrregularTexts) {
    const std::tuple<TDecoder, int32_t, const char*> cases[] = {
        {GetPrtAlertCodeTC, 31, "subunitRecoverableStorageError31)"},
        {GetPrtAlertCodeTC, 32, "subunitUnrecoverableStorageError(32)"},
        {GetPrtAlertCodeTC, 39, "39"},
        {GetPrtAlertCodeTC, 1304, "mediaPathcannotDuplexMediaSelected(1304)"},
        {GetPrtAlertCodeTC, 1509, "interpreterComplexPageEncountered(1509)"},
        {GetPrtMarkerSuppliesSupplyUnitTC, 14, "hundrethsOfFluidOunces(14)"},
        {GetPrtInterpreterLangFamilyTC, 33, "langimPress(33)"},
        {GetIpRouteProtoTC, 9, "is-is(9)"},
        {GetIpRouteProtoTC, 11, "ciscoIgrp(11)"},
        {GetIfTypeTC, 6, "ethernet-csmacd(6)"},
        {GetPrtCoverStatusTC, 3, "coverOpen(3)"},
        {GetPrtAlertGroupTC, 18, "alert(18)"},
        {GetPrtAlertGroupTC, 30, "finDevice(30)"},
        {GetPrtCapacityUnitTC, 1, "other(1)"},
        {GetPrtMarkerAddressabilityUnitTC, 1, "1"},
    };
    for (const auto& [decode, number, text] : cases)
        EXPECT_EQ(decode(number), text) << text;
}
