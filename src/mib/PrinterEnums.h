// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The enumerated integers of the Printer MIB. Each table, read by EnumTextOrNumber, gives the
// listed text for a number it knows and the plain decimal number otherwise.
// A few texts are irregular in spelling or form; they are shown exactly as
// listed.

#include "mib/EnumText.h"

// Maps integers read from a printer to the words shown for them, one constant table per kind of
// value. A row pairs the number with a text that carries the same number, so the reader still sees
// the raw value beside its name. The tables hold no mutable state, and being inline constexpr they
// can be included from several source files without clashing definitions. Each table is followed
// by a compile-time check of its order, so a new row belongs at its numeric place, not at the end.
// Numbers mean something only within their own table: 4 is micrometers in one and landscape in the
// next but one.
inline constexpr TEnumText PrtMediaUnitTexts[] = {
    {3, "tenThousandthsOfInches(3)"},
    {4, "micrometers(4)"},
};
// Evaluated while compiling, so a row that breaks the order stops the build instead of showing up
// as a wrong text at run time. The check covers just the array named in it: a new table needs its
// own line, and must stay constexpr to be usable here.
static_assert(IsAscending(PrtMediaUnitTexts));

// The numbers have gaps, so a row's position says nothing about its number: sheets is 8 but sits
// at index 4. The rows here recur with the same texts in PrtMarkerSuppliesSupplyUnitTexts, which
// knows more units; 7 is impressions there, but comes out as plain "7" through this table.
inline constexpr TEnumText PrtCapacityUnitTexts[] = {
    {1, "other(1)"},       {2, "unknown(2)"}, {3, "tenThousandthsOfInches(3)"},
    {4, "micrometers(4)"}, {8, "sheets(8)"},  {16, "feet(16)"},
    {17, "meters(17)"},    {18, "items(18)"}, {19, "percent(19)"},
};
static_assert(IsAscending(PrtCapacityUnitTexts));

// There is no row for 2, so that value is shown as "2" and not as "unknown(2)", which some other
// tables do list.
inline constexpr TEnumText PrtPrintOrientationTexts[] = {
    {1, "other(1)"},
    {3, "portrait(3)"},
    {4, "landscape(4)"},
};
static_assert(IsAscending(PrtPrintOrientationTexts));

// Rows 3 to 6 have the same numbers and texts as the cover and interlock rows of
// PrtAlertCodeTexts. The tables still differ at 2, which is unknown among the alert codes and has
// no row here.
inline constexpr TEnumText PrtCoverStatusTexts[] = {
    {1, "other(1)"},         {3, "coverOpen(3)"},       {4, "coverClosed(4)"},
    {5, "interlockOpen(5)"}, {6, "interlockClosed(6)"},
};
static_assert(IsAscending(PrtCoverStatusTexts));

// These are not boolean values: on is 3 and off is 4, so a 0 or 1 must not be read as off or on.
// Here 0 is shown as "0" and 1 as "other(1)".
inline constexpr TEnumText PresentOnOffTexts[] = {
    {1, "other(1)"},
    {3, "on(3)"},
    {4, "off(4)"},
    {5, "notPresent(5)"},
};
static_assert(IsAscending(PresentOnOffTexts));

// The lowest row is 3, the idle state; 4 to 6 name kinds of reset. A 1 or 2 has no row and is
// shown as a bare number.
inline constexpr TEnumText PrtGeneralResetTexts[] = {
    {3, "notResetting(3)"},
    {4, "powerCycleReset(4)"},
    {5, "resetToNVRAM(5)"},
    {6, "resetToFactoryDefaults(6)"},
};
static_assert(IsAscending(PrtGeneralResetTexts));

inline constexpr TEnumText PrtChannelStateTexts[] = {
    {1, "other(1)"},
    {3, "printDataAccepted(3)"},
    {4, "noDataAccepted(4)"},
};
static_assert(IsAscending(PrtChannelStateTexts));

// Only 2 is left out between 1 and 44, which shifts the rows after it: 3 stands at index 1 and 44
// at index 42. Indexing by number, or by number minus one, would therefore give the wrong channel.
inline constexpr TEnumText PrtChannelTypeTexts[] = {
    {1, "other(1)"},
    {3, "chSerialPort(3)"},
    {4, "chParallelPort(4)"},
    {5, "chIEEE1284Port(5)"},
    {6, "chSCSIPort(6)"},
    {7, "chAppleTalkPAP(7)"},
    {8, "chLPDServer(8)"},
    {9, "chNetwareRPrinter(9)"},
    {10, "chNetwarePServer(10)"},
    {11, "chPort9100(11)"},
    {12, "chAppSocket(12)"},
    {13, "chFTP(13)"},
    {14, "chTFTP(14)"},
    {15, "chDLCLLCPort(15)"},
    {16, "chIBM3270(16)"},
    {17, "chIBM5250(17)"},
    {18, "chFax(18)"},
    {19, "chIEEE1394(19)"},
    {20, "chTransport1(20)"},
    {21, "chCPAP(21)"},
    {22, "chDCERemoteProcCall(22)"},
    {23, "chONCRemoteProcCall(23)"},
    {24, "chOLE(24)"},
    {25, "chNamedPipe(25)"},
    {26, "chPCPrint(26)"},
    {27, "chServerMessageBlock(27)"},
    {28, "chPSM(28)"},
    {29, "chDLLAPI(29)"},
    {30, "chVxDAPI(30)"},
    {31, "chSystemObjectManager(31)"},
    {32, "chDECLAT(32)"},
    {33, "chNPAP(33)"},
    {34, "chUSB(34)"},
    {35, "chIRDA(35)"},
    {36, "chPrintXChange(36)"},
    {37, "chPortTCP(37)"},
    {38, "chBidirPortTCP(38)"},
    {39, "chUNPP(39)"},
    {40, "chAppleTalkADSP(40)"},
    {41, "chPortSPX(41)"},
    {42, "chPortHTTP(42)"},
    {43, "chNDPS(43)"},
    {44, "chIPP(44)"},
};
static_assert(IsAscending(PrtChannelTypeTexts));

// This table runs from 1 to 59 without a gap, so a row happens to sit at its number minus one.
// That must not be relied on, because it fails in tables with gaps.
inline constexpr TEnumText PrtInterpreterLangFamilyTexts[] = {
    {1, "other(1)"},
    {2, "unknown(2)"},
    {3, "langPCL(3)"},
    {4, "langHPGL(4)"},
    {5, "langPJL(5)"},
    {6, "langPS(6)"},
    {7, "langIPDS(7)"},
    {8, "langPPDS(8)"},
    {9, "langEscapeP(9)"},
    {10, "langEpson(10)"},
    {11, "langDDIF(11)"},
    {12, "langInterpress(12)"},
    {13, "langISO6429(13)"},
    {14, "langLineData(14)"},
    {15, "langMODCA(15)"},
    {16, "langREGIS(16)"},
    {17, "langSCS(17)"},
    {18, "langSPDL(18)"},
    {19, "langTEK4014(19)"},
    {20, "langPDS(20)"},
    {21, "langIGP(21)"},
    {22, "langCodeV(22)"},
    {23, "langDSCDSE(23)"},
    {24, "langWPS(24)"},
    {25, "langLN03(25)"},
    {26, "langCCITT(26)"},
    {27, "langQUIC(27)"},
    {28, "langCPAP(28)"},
    {29, "langDecPPL(29)"},
    {30, "langSimpleText(30)"},
    {31, "langNPAP(31)"},
    {32, "langDOC(32)"},
    {33, "langimPress(33)"},
    {34, "langPinwriter(34)"},
    {35, "langNPDL(35)"},
    {36, "langNEC201PL(36)"},
    {37, "langAutomatic(37)"},
    {38, "langPages(38)"},
    {39, "langLIPS(39)"},
    {40, "langTIFF(40)"},
    {41, "langDiagnostic(41)"},
    {42, "langPSPrinter(42)"},
    {43, "langCaPSL(43)"},
    {44, "langEXCL(44)"},
    {45, "langLCDS(45)"},
    {46, "langXES(46)"},
    {47, "langPCLXL(47)"},
    {48, "langART(48)"},
    {49, "langTIPSI(49)"},
    {50, "langPrescribe(50)"},
    {51, "langLinePrinter(51)"},
    {52, "langIDP(52)"},
    {53, "langXJCL(53)"},
    {54, "langPDF(54)"},
    {55, "langRPDL(55)"},
    {56, "langIntermecIPL(56)"},
    {57, "langUBIFingerprint(57)"},
    {58, "langUBIDirectProtocol(58)"},
    {59, "langFujitsu(59)"},
};
static_assert(IsAscending(PrtInterpreterLangFamilyTexts));

// Input and output types both run from 1 to 7 and agree on 1, 2 and 7, but not between: 6 is
// continuousRoll here and mailBox in PrtOutputTypeTexts. Using the wrong one of the two gives a
// plausible but false text, with no plain number to reveal the mix-up.
inline constexpr TEnumText PrtInputTypeTexts[] = {
    {1, "other(1)"},
    {2, "unknown(2)"},
    {3, "sheetFeedAutoRemovableTray(3)"},
    {4, "sheetFeedAutoNonRemovableTray(4)"},
    {5, "sheetFeedManual(5)"},
    {6, "continuousRoll(6)"},
    {7, "continuousFanFold(7)"},
};
static_assert(IsAscending(PrtInputTypeTexts));

inline constexpr TEnumText PrtOutputTypeTexts[] = {
    {1, "other(1)"},
    {2, "unknown(2)"},
    {3, "removableBin(3)"},
    {4, "unRemovableBin(4)"},
    {5, "continuousRollDevice(5)"},
    {6, "mailBox(6)"},
    {7, "continuousFanFold(7)"},
};
static_assert(IsAscending(PrtOutputTypeTexts));

inline constexpr TEnumText PrtOutputStackingOrderTexts[] = {
    {1, "other(1)"},
    {2, "unknown(2)"},
    {3, "firstToLast(3)"},
    {4, "lastToFirst(4)"},
};
static_assert(IsAscending(PrtOutputStackingOrderTexts));

// Has neither an other nor an unknown row, unlike PrtOutputStackingOrderTexts above, so 1 and 2
// are shown as plain numbers here.
inline constexpr TEnumText PrtOutputPageDeliveryOrientationTexts[] = {
    {3, "faceUp(3)"},
    {4, "faceDown(4)"},
};
static_assert(IsAscending(PrtOutputPageDeliveryOrientationTexts));

// Related supplies are not neighbours, so a range of numbers cannot stand for a family: toner is
// 3, its waste 4 and the toner cartridge 21.
inline constexpr TEnumText PrtMarkerSuppliesTypeTexts[] = {
    {1, "other(1)"},
    {2, "unknown(2)"},
    {3, "toner(3)"},
    {4, "wasteToner(4)"},
    {5, "ink(5)"},
    {6, "inkCartridge(6)"},
    {7, "inkRibbon(7)"},
    {8, "wasteInk(8)"},
    {9, "opc(9)"},
    {10, "developer(10)"},
    {11, "fuserOil(11)"},
    {12, "solidWax(12)"},
    {13, "ribbonWax(13)"},
    {14, "wasteWax(14)"},
    {15, "fuser(15)"},
    {16, "coronaWire(16)"},
    {17, "fuserOilWick(17)"},
    {18, "cleanerUnit(18)"},
    {19, "fuserCleaningPad(19)"},
    {20, "transferUnit(20)"},
    {21, "tonerCartridge(21)"},
    {22, "fuserOiler(22)"},
    {23, "water(23)"},
    {24, "wasteWater(24)"},
    {25, "glueWaterAdditive(25)"},
    {26, "wastePaper(26)"},
    {27, "bindingSupply(27)"},
    {28, "bandingSupply(28)"},
    {29, "stitchingWire(29)"},
    {30, "shrinkWrap(30)"},
    {31, "paperWrap(31)"},
    {32, "staples(32)"},
    {33, "inserts(33)"},
    {34, "covers(34)"},
};
static_assert(IsAscending(PrtMarkerSuppliesTypeTexts));

// Contains the rows of PrtCapacityUnitTexts and adds 7 and 11 to 15. The numbers 5, 6, 9 and 10
// are absent here, although PrtMediaPathMaxSpeedPrintUnitTexts gives 5, 6 and 9 a meaning as
// speeds.
inline constexpr TEnumText PrtMarkerSuppliesSupplyUnitTexts[] = {
    {1, "other(1)"},
    {2, "unknown(2)"},
    {3, "tenThousandthsOfInches(3)"},
    {4, "micrometers(4)"},
    {7, "impressions(7)"},
    {8, "sheets(8)"},
    {11, "hours(11)"},
    {12, "thousandthsOfOunces(12)"},
    {13, "tenthsOfGrams(13)"},
    {14, "hundrethsOfFluidOunces(14)"},
    {15, "tenthsOfMilliliters(15)"},
    {16, "feet(16)"},
    {17, "meters(17)"},
    {18, "items(18)"},
    {19, "percent(19)"},
};
static_assert(IsAscending(PrtMarkerSuppliesSupplyUnitTexts));

inline constexpr TEnumText PrtMarkerSuppliesClassTexts[] = {
    {1, "other(1)"},
    {3, "supplyThatIsConsumed(3)"},
    {4, "receptacleThatIsFilled(4)"},
};
static_assert(IsAscending(PrtMarkerSuppliesClassTexts));

inline constexpr TEnumText PrtMarkerColorantRoleTexts[] = {
    {1, "other(1)"},
    {3, "process(3)"},
    {4, "spot(4)"},
};
static_assert(IsAscending(PrtMarkerColorantRoleTexts));

// Has the same two rows as PrtMediaUnitTexts but is a separate array, so a change to one does not
// reach the other.
inline constexpr TEnumText PrtMarkerAddressabilityUnitTexts[] = {
    {3, "tenThousandthsOfInches(3)"},
    {4, "micrometers(4)"},
};
static_assert(IsAscending(PrtMarkerAddressabilityUnitTexts));

// Where a number also occurs in PrtMarkerSuppliesSupplyUnitTexts, it names the same unit per hour:
// 8 is sheets there and sheetsPerHour here. The rows 5, 6 and 9 have no counterpart there, and 1
// and 2 have no row here.
inline constexpr TEnumText PrtMediaPathMaxSpeedPrintUnitTexts[] = {
    {3, "tenThousandthsOfInchesPerHour(3)"},
    {4, "micrometersPerHour(4)"},
    {5, "charactersPerHour(5)"},
    {6, "linesPerHour(6)"},
    {7, "impressionsPerHour(7)"},
    {8, "sheetsPerHour(8)"},
    {9, "dotRowPerHour(9)"},
    {16, "feetPerHour(16)"},
    {17, "metersPerHour(17)"},
};
static_assert(IsAscending(PrtMediaPathMaxSpeedPrintUnitTexts));

inline constexpr TEnumText PrtMediaPathTypeTexts[] = {
    {1, "other(1)"},
    {2, "unknown(2)"},
    {3, "longEdgeBindingDuplex(3)"},
    {4, "shortEdgeBindingDuplex(4)"},
    {5, "simplex(5)"},
};
static_assert(IsAscending(PrtMediaPathTypeTexts));

// Yes is 3 and no is 4, so testing such a value for non-zero would take both as yes.
inline constexpr TEnumText PrtInterpreterTwoWayTexts[] = {
    {3, "yes(3)"},
    {4, "no(4)"},
};
static_assert(IsAscending(PrtInterpreterTwoWayTexts));

inline constexpr TEnumText PrtConsoleColorTexts[] = {
    {1, "other(1)"}, {2, "unknown(2)"}, {3, "white(3)"},   {4, "red(4)"},    {5, "green(5)"},
    {6, "blue(6)"},  {7, "cyan(7)"},    {8, "magenta(8)"}, {9, "yellow(9)"}, {10, "orange(10)"},
};
static_assert(IsAscending(PrtConsoleColorTexts));

// The numbers are not a scale of severity: critical is 3, below warning at 4, while other is 1.
// Sorting or comparing by number would put other ahead of critical.
inline constexpr TEnumText PrtAlertSeverityLevelTexts[] = {
    {1, "other(1)"},
    {3, "critical(3)"},
    {4, "warning(4)"},
    {5, "warningBinaryChangeEvent(5)"},
};
static_assert(IsAscending(PrtAlertSeverityLevelTexts));

// Not a rising scale of skill either: after fieldService at 5 and management at 6, the highest
// number, 7, means that nobody has to act.
inline constexpr TEnumText PrtAlertTrainingLevelTexts[] = {
    {1, "other(1)"},
    {2, "unknown(2)"},
    {3, "untrained(3)"},
    {4, "trained(4)"},
    {5, "fieldService(5)"},
    {6, "management(6)"},
    {7, "noInterventionRequired(7)"},
};
static_assert(IsAscending(PrtAlertTrainingLevelTexts));

// The numbers jump from 18 to 30, where the rows with the fin prefix begin. The groups up to 18
// also explain the numbering of PrtAlertCodeTexts, whose larger codes start with the group's
// number.
inline constexpr TEnumText PrtAlertGroupTexts[] = {
    {1, "other(1)"},
    {3, "hostResourcesMIBStorageTable(3)"},
    {4, "hostResourcesMIBDeviceTable(4)"},
    {5, "generalPrinter(5)"},
    {6, "cover(6)"},
    {7, "localization(7)"},
    {8, "input(8)"},
    {9, "output(9)"},
    {10, "marker(10)"},
    {11, "markerSupplies(11)"},
    {12, "markerColorant(12)"},
    {13, "mediaPath(13)"},
    {14, "channel(14)"},
    {15, "interpreter(15)"},
    {16, "consoleDisplayBuffer(16)"},
    {17, "consoleLights(17)"},
    {18, "alert(18)"},
    {30, "finDevice(30)"},
    {31, "finSupply(31)"},
    {32, "finSupplyMediaInput(32)"},
    {33, "finAttributeTable(33)"},
};
static_assert(IsAscending(PrtAlertGroupTexts));

// Codes 1 to 38 are general ones. From 501 on, the code divided by 100 gives the number in
// PrtAlertGroupTexts: 808 / 100 is 8, input, and 1104 / 100 is 11, markerSupplies. Not every group
// has such a block; none starts with 6 or 12, for example. Blocks can have holes too: 1508 has no
// row between 1507 and 1509 and is shown as "1508".
inline constexpr TEnumText PrtAlertCodeTexts[] = {
    {1, "other(1)"},
    {2, "unknown(2)"},
    {3, "coverOpen(3)"},
    {4, "coverClosed(4)"},
    {5, "interlockOpen(5)"},
    {6, "interlockClosed(6)"},
    {7, "configurationChange(7)"},
    {8, "jam(8)"},
    {9, "subunitMissing(9)"},
    {10, "subunitLifeAlmostOver(10)"},
    {11, "subunitLifeOver(11)"},
    {12, "subunitAlmostEmpty(12)"},
    {13, "subunitEmpty(13)"},
    {14, "subunitAlmostFull(14)"},
    {15, "subunitFull(15)"},
    {16, "subunitNearLimit(16)"},
    {17, "subunitAtLimit(17)"},
    {18, "subunitOpened(18)"},
    {19, "subunitClosed(19)"},
    {20, "subunitTurnedOn(20)"},
    {21, "subunitTurnedOff(21)"},
    {22, "subunitOffline(22)"},
    {23, "subunitPowerSaver(23)"},
    {24, "subunitWarmingUp(24)"},
    {25, "subunitAdded(25)"},
    {26, "subunitRemoved(26)"},
    {27, "subunitResourceAdded(27)"},
    {28, "subunitResourceRemoved(28)"},
    {29, "subunitRecoverableFailure(29)"},
    {30, "subunitUnrecoverableFailure(30)"},
    {31, "subunitRecoverableStorageError31)"},
    {32, "subunitUnrecoverableStorageError(32)"},
    {33, "subunitMotorFailure(33)"},
    {34, "subunitMemoryExhausted(34)"},
    {35, "subunitUnderTemperature(35)"},
    {36, "subunitOverTemperature(36)"},
    {37, "subunitTimingFailure(37)"},
    {38, "subunitThermistorFailure(38)"},
    {501, "doorOpen(501)"},
    {502, "doorClosed(502)"},
    {503, "powerUp(503)"},
    {504, "powerDown(504)"},
    {505, "printerNMSReset(505)"},
    {506, "printerManualReset(506)"},
    {507, "printerReadyToPrint(507)"},
    {801, "inputMediaTrayMissing(801)"},
    {802, "inputMediaSizeChange(802)"},
    {803, "inputMediaWeightChange(803)"},
    {804, "inputMediaTypeChange(804)"},
    {805, "inputMediaColorChange(805)"},
    {806, "inputMediaFormPartsChange(806)"},
    {807, "inputMediaSupplyLow(807)"},
    {808, "inputMediaSupplyEmpty(808)"},
    {809, "inputMediaChangeRequest(809)"},
    {810, "inputManualInputRequest(810)"},
    {811, "inputTrayPositionFailure(811)"},
    {812, "inputTrayElevationFailure(812)"},
    {813, "inputCannotFeedSizeSelected(813)"},
    {901, "outputMediaTrayMissing(901)"},
    {902, "outputMediaTrayAlmostFull(902)"},
    {903, "outputMediaTrayFull(903)"},
    {904, "outputMailboxSelectFailure(904)"},
    {1001, "markerFuserUnderTemperature(1001)"},
    {1002, "markerFuserOverTemperature(1002)"},
    {1003, "markerFuserTimingFailure(1003)"},
    {1004, "markerFuserThermistorFailure(1004)"},
    {1005, "markerAdjustingPrintQuality(1005)"},
    {1101, "markerTonerEmpty(1101)"},
    {1102, "markerInkEmpty(1102)"},
    {1103, "markerPrintRibbonEmpty(1103)"},
    {1104, "markerTonerAlmostEmpty(1104)"},
    {1105, "markerInkAlmostEmpty(1105)"},
    {1106, "markerPrintRibbonAlmostEmpty(1106)"},
    {1107, "markerWasteTonerReceptacleAlmostFull(1107)"},
    {1108, "markerWasteInkReceptacleAlmostFull(1108)"},
    {1109, "markerWasteTonerReceptacleFull(1109)"},
    {1110, "markerWasteInkReceptacleFull(1110)"},
    {1111, "markerOpcLifeAlmostOver(1111)"},
    {1112, "markerOpcLifeOver(1112)"},
    {1113, "markerDeveloperAlmostEmpty(1113)"},
    {1114, "markerDeveloperEmpty(1114)"},
    {1115, "markerTonerCartridgeMissing(1115)"},
    {1301, "mediaPathMediaTrayMissing(1301)"},
    {1302, "mediaPathMediaTrayAlmostFull(1302)"},
    {1303, "mediaPathMediaTrayFull(1303)"},
    {1304, "mediaPathcannotDuplexMediaSelected(1304)"},
    {1501, "interpreterMemoryIncrease(1501)"},
    {1502, "interpreterMemoryDecrease(1502)"},
    {1503, "interpreterCartridgeAdded(1503)"},
    {1504, "interpreterCartridgeDeleted(1504)"},
    {1505, "interpreterResourceAdded(1505)"},
    {1506, "interpreterResourceDeleted(1506)"},
    {1507, "interpreterResourceUnavailable(1507)"},
    {1509, "interpreterComplexPageEncountered(1509)"},
    {1801, "alertRemovalOfBinaryChangeEntry(1801)"},
};
// A code added to an existing block goes inside that block, before the next hundred begins;
// appended after 1801 it would fail this check.
static_assert(IsAscending(PrtAlertCodeTexts));
