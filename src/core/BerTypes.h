// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The BER tags of SNMP values, which are also the value-type numbers that a
// binding carries from the codec to the row builder and the renderers. Every
// layer names them from here.

#include <cstdint>

constexpr int32_t TagInteger = 0x02;
constexpr int32_t TagOctetString = 0x04;
constexpr int32_t TagNull = 0x05;
constexpr int32_t TagOid = 0x06;
constexpr int32_t TagSequence = 0x30;
constexpr int32_t TagIpAddress = 0x40;
constexpr int32_t TagCounter = 0x41;
constexpr int32_t TagGauge = 0x42;
constexpr int32_t TagTimeTicks = 0x43;
constexpr int32_t TagOpaque = 0x44;
constexpr int32_t TagCounter64 = 0x46;

// The exception values of version 2c (RFC 3416): a binding that carries one
// has no value, only this tag saying why.
constexpr int32_t TagNoSuchObject = 0x80;
constexpr int32_t TagNoSuchInstance = 0x81;
constexpr int32_t TagEndOfMibView = 0x82;

constexpr bool IsExceptionTag(int32_t tag) {
    return tag == TagNoSuchObject || tag == TagNoSuchInstance || tag == TagEndOfMibView;
}
