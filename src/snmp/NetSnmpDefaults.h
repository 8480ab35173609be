// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The version 3 defaults a net-snmp user keeps in ~/.snmp/snmp.conf, read so
// that the query panel starts where the user's command-line tools do. The
// file belongs to those tools: it is read, never written.

#include "snmp/UsmKeys.h"

#include <optional>
#include <string>
#include <string_view>

struct TNetSnmpDefaults {
    std::string Version; // "1", "2c" or "3"; empty when not given
    std::string SecurityName;
    std::optional<TSecurityLevel> Level;
    std::optional<TAuthProtocol> Auth;
    std::string AuthPassphrase;
    std::optional<TPrivProtocol> Priv;
    std::string PrivPassphrase;
    std::string Context;

    TNetSnmpDefaults() = default;
    TNetSnmpDefaults(const TNetSnmpDefaults&) = default;
    TNetSnmpDefaults& operator=(const TNetSnmpDefaults&) = default;
    ~TNetSnmpDefaults();
};

// The defaults in a file's text, as net-snmp's tools read them: one "token
// value" a line, tokens in any case, a line starting with '#' a comment, the
// later of two lines for the same token the one that counts. A value in
// quotes is the quoted word; otherwise the rest of the line. Tokens of other
// uses and values the tools would refuse are passed over.
TNetSnmpDefaults ParseNetSnmpDefaults(std::string_view text);

// ~/.snmp/snmp.conf of the user running the program; empty without HOME.
std::string UserNetSnmpConfigPath();

// The defaults in the file at path; none when it is missing or unreadable.
TNetSnmpDefaults ReadNetSnmpDefaults(const std::string& path);
