// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A look at a GetResponse's octets, without parsing its values, for whether a
// bulk Walk certainly goes on after it: what lets the Walk's next request go
// out before the reply is parsed.

#include <optional>
#include <string_view>

// The octets of the reply's last OID when every binding continues a Walk of
// base past asked (both BER-encoded OIDs, base's a prefix of asked's): the
// datagram is well formed to its last octet with error-status 0 and at least
// one binding, every OID is in its shortest form, under base and after the
// one before it (the first after asked), and no value is endOfMibView. None
// whenever anything is otherwise or unusual: the full parse decides then.
std::optional<std::string_view> ContinuingLastOid(std::string_view datagram, std::string_view base,
                                                  std::string_view asked);
