// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// BER routines for SNMP version 1 messages. Positions are 0-based read cursors
// into a byte string and are advanced by the routine that reads.

#include <cstddef>
#include <cstdint>
#include <string>

std::string EncodeBerLength(int32_t length);
int32_t DecodeBerLength(size_t& position, const std::string& data);

std::string EncodeBerSigned(int32_t value);
std::string EncodeBerUnsigned(int32_t value);

std::string EncodeBerItem(const std::string& content, int32_t tag);
// Reads one item and returns its value text; valueType receives its tag.
std::string DecodeBerItem(size_t& position, const std::string& data, int32_t& valueType);

std::string EncodeSubIdentifier(int32_t subIdentifier);
int32_t DecodeSubIdentifier(size_t& position, const std::string& data);

// Reads the first arc of oid as an integer and removes it with its ".".
int32_t TakeOidArc(std::string& oid);
std::string OidTextToBer(std::string oid);
// True when a request can carry oid exactly: dotted decimal arcs, none past
// 4294967295, the first 0, 1 or 2, the second below 40 after 0 or 1, and the
// two together within one sub-identifier. The empty text is asked as 0.0.
bool IsAskableOID(std::string_view oid);
std::string BerToOidText(const std::string& octets);
std::string IpTextToBer(const std::string& ip);
