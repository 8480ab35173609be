// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The enumerated integers of MIB-II, the LAN Manager MIB and the
// IGMP MIB. Each table, read by EnumTextOrNumber, gives "label(number)" for a number it knows and
// the plain decimal number otherwise.

#include "mib/EnumText.h"

// The text repeats the number, so a changed row needs both edited. The rows run from 1 to 32
// without a gap: 6 is shown as "ethernet-csmacd(6)", while 33 has no row.
inline constexpr TEnumText IfTypeTexts[] = {
    {1, "other(1)"},
    {2, "regular1822(2)"},
    {3, "hdh1822(3)"},
    {4, "ddn-x25(4)"},
    {5, "rfc877-x25(5)"},
    {6, "ethernet-csmacd(6)"},
    {7, "iso88023-csmacd(7)"},
    {8, "iso88024-tokenBus(8)"},
    {9, "iso88025-tokenRing(9)"},
    {10, "iso88026-man(10)"},
    {11, "starLan(11)"},
    {12, "proteon-10Mbit(12)"},
    {13, "proteon-80Mbit(13)"},
    {14, "hyperchannel(14)"},
    {15, "fddi(15)"},
    {16, "lapb(16)"},
    {17, "sdlc(17)"},
    {18, "ds1(18)"},
    {19, "e1(19)"},
    {20, "basicISDN(20)"},
    {21, "primaryISDN(21)"},
    {22, "propPointToPointSerial(22)"},
    {23, "ppp(23)"},
    {24, "softwareLoopback(24)"},
    {25, "eon(25)"},
    {26, "ethernet-3Mbit(26)"},
    {27, "nsip(27)"},
    {28, "slip(28)"},
    {29, "ultra(29)"},
    {30, "ds3(30)"},
    {31, "sip(31)"},
    {32, "frame-relay(32)"},
};
// The build stops when IsAscending rejects the rows, so a new row goes in at the place of its
// number.
static_assert(IsAscending(IfTypeTexts));

// Chosen for names that start with "ipForwarding". That test minds letter case, so ipForwardInfo
// and ipForwardIfIndex do not take this table.
inline constexpr TEnumText IpForwardingTexts[] = {
    {1, "forwarding(1)"},
    {2, "not-forwarding(2)"},
};
static_assert(IsAscending(IpForwardingTexts));

// Chosen by the prefix "ipRouteType" alone; the similar ipForwardType has no rule among the
// built-in ones.
inline constexpr TEnumText IpRouteTypeTexts[] = {
    {1, "other(1)"},
    {2, "invalid(2)"},
    {3, "direct(3)"},
    {4, "indirect(4)"},
};
static_assert(IsAscending(IpRouteTypeTexts));

inline constexpr TEnumText IpRouteProtoTexts[] = {
    {1, "other(1)"},  {2, "local(2)"},   {3, "netmgmt(3)"},     {4, "icmp(4)"},
    {5, "egp(5)"},    {6, "ggp(6)"},     {7, "hello(7)"},       {8, "rip(8)"},
    {9, "is-is(9)"},  {10, "es-is(10)"}, {11, "ciscoIgrp(11)"}, {12, "bbnSpfIgp(12)"},
    {13, "ospf(13)"}, {14, "bgp(14)"},
};
static_assert(IsAscending(IpRouteProtoTexts));

inline constexpr TEnumText TcpRtoAlgorithmTexts[] = {
    {1, "other(1)"},
    {2, "constant(2)"},
    {3, "rsre(3)"},
    {4, "vanj(4)"},
};
static_assert(IsAscending(TcpRtoAlgorithmTexts));

// Not a 0/1 flag: disabled is 2, and a 0 matches no row.
inline constexpr TEnumText SnmpEnableAuthenTrapsTexts[] = {
    {1, "enabled(1)"},
    {2, "disabled(2)"},
};
static_assert(IsAscending(SnmpEnableAuthenTrapsTexts));

inline constexpr TEnumText IgmpInterfaceVersionTexts[] = {
    {1, "version1(1)"},
    {2, "version2(2)"},
};
static_assert(IsAscending(IgmpInterfaceVersionTexts));

inline constexpr TEnumText SvSecurityModeTexts[] = {
    {1, "share-level(1)"},
    {2, "user-level(2)"},
};
static_assert(IsAscending(SvSecurityModeTexts));

// The same number means something else in the operating states: 4 is "installed(4)" here and
// "paused(4)" there. The tables have the same type, so a mix-up in the dispatch rules would still
// compile.
inline constexpr TEnumText SvSvcInstalledStateTexts[] = {
    {1, "uninstalled(1)"},
    {2, "install-pending(2)"},
    {3, "uninstall-pending(3)"},
    {4, "installed(4)"},
};
static_assert(IsAscending(SvSvcInstalledStateTexts));

inline constexpr TEnumText SvSvcOperatingStateTexts[] = {
    {1, "active(1)"},
    {2, "continue-pending(2)"},
    {3, "pause-pending(3)"},
    {4, "paused(4)"},
};
static_assert(IsAscending(SvSvcOperatingStateTexts));

// 1 is the "cannot" answer and 2 the "can", the same way round as in the table for pausing.
inline constexpr TEnumText SvSvcCanBeUninstalledTexts[] = {
    {1, "cannot-be-uninstalled(1)"},
    {2, "can-be-uninstalled(2)"},
};
static_assert(IsAscending(SvSvcCanBeUninstalledTexts));

inline constexpr TEnumText SvSvcCanBePausedTexts[] = {
    {1, "cannot-be-paused(1)"},
    {2, "can-be-paused(2)"},
};
static_assert(IsAscending(SvSvcCanBePausedTexts));

// Rows read across, then down, still in ascending order of number.
inline constexpr TEnumText SvSesClientTypeTexts[] = {
    {1, "down-level(1)"}, {2, "dos-lm(2)"},     {3, "dos-lm-2(3)"},   {4, "os2-lm-1(4)"},
    {5, "os2-lm-2(5)"},   {6, "dos-lm-2-1(6)"}, {7, "os2-lm-2-1(7)"}, {8, "afp-1-1(8)"},
    {9, "afp-2-0(9)"},    {10, "nt-3-1(10)"},
};
static_assert(IsAscending(SvSesClientTypeTexts));

inline constexpr TEnumText UseStatusTexts[] = {
    {1, "use-ok(1)"},           {2, "use-paused(2)"},
    {3, "use-session-lost(3)"}, {4, "use-network-error(4)"},
    {5, "use-connecting(5)"},   {6, "use-reconnecting(6)"},
};
static_assert(IsAscending(UseStatusTexts));
