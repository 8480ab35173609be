// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Decoders for the enumerated integers of the Printer MIB. Each gives the
// listed text for a number it knows and the plain decimal number otherwise.
// A few texts are irregular in spelling or form; they are shown exactly as
// listed.

#include "mib/EnumText.h"

#include <cstdint>
#include <string>

std::string GetPrtMediaUnitTC(int32_t number);
std::string GetPrtCapacityUnitTC(int32_t number);
std::string GetPrtPrintOrientationTC(int32_t number);
std::string GetPrtCoverStatusTC(int32_t number);
std::string GetPresentOnOffTC(int32_t number);
std::string GetPrtGeneralResetTC(int32_t number);
std::string GetPrtChannelStateTC(int32_t number);
std::string GetPrtChannelTypeTC(int32_t number);
std::string GetPrtInterpreterLangFamilyTC(int32_t number);
std::string GetPrtInputTypeTC(int32_t number);
std::string GetPrtOutputTypeTC(int32_t number);
std::string GetPrtOutputStackingOrderTC(int32_t number);
std::string GetPrtOutputPageDeliveryOrientationTC(int32_t number);
std::string GetPrtMarkerSuppliesTypeTC(int32_t number);
std::string GetPrtMarkerSuppliesSupplyUnitTC(int32_t number);
std::string GetPrtMarkerSuppliesClassTC(int32_t number);
std::string GetPrtMarkerColorantRoleTC(int32_t number);
std::string GetPrtMarkerAddressabilityUnitTC(int32_t number);
std::string GetPrtMediaPathMaxSpeedPrintUnitTC(int32_t number);
std::string GetPrtMediaPathTypeTC(int32_t number);
std::string GetPrtInterpreterTwoWayTC(int32_t number);
std::string GetPrtConsoleColorTC(int32_t number);
std::string GetPrtAlertSeverityLevelTC(int32_t number);
std::string GetPrtAlertTrainingLevelTC(int32_t number);
std::string GetPrtAlertGroupTC(int32_t number);
std::string GetPrtAlertCodeTC(int32_t number);
