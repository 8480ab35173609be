// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Decoders for the enumerated integers of MIB-II, the LAN Manager MIB and the
// IGMP MIB. Each gives "label(number)" for a number it knows and the plain
// decimal number otherwise.

#include "mib/EnumText.h"

#include <cstdint>
#include <string>

std::string GetIfTypeTC(int32_t number);
std::string GetIpForwardingTC(int32_t number);
std::string GetIpRouteTypeTC(int32_t number);
std::string GetIpRouteProtoTC(int32_t number);
std::string GetTcpRtoAlgorithmTC(int32_t number);
std::string GetSnmpEnableAuthenTrapsTC(int32_t number);
std::string GetIgmpInterfaceVersionTC(int32_t number);
std::string GetSvSecurityModeTC(int32_t number);
std::string GetSvSvcInstalledStateTC(int32_t number);
std::string GetSvSvcOperatingStateTC(int32_t number);
std::string GetSvSvcCanBeUninstalledTC(int32_t number);
std::string GetSvSvcCanBePausedTC(int32_t number);
std::string GetSvSesClientTypeTC(int32_t number);
std::string GetUseStatusTC(int32_t number);
