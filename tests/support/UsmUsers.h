// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Version 3 users for tests against snmpd: the createUser lines that make
// them, and the credentials that log in as them. Each passphrase is the
// user's name and "auth key" or "priv key".

#include "snmp/SnmpV3Session.h"

#include <span>
#include <string>
#include <vector>

namespace testsupport {

struct UsmUser {
    const char* name;
    TSecurityLevel level;
    TAuthProtocol auth;
    const char* authTool; // net-snmp's names of the protocols
    TPrivProtocol priv;
    const char* privTool;
};

inline std::string AuthPassphrase(const UsmUser& user) {
    return std::string(user.name) + " auth key";
}
inline std::string PrivPassphrase(const UsmUser& user) {
    return std::string(user.name) + " priv key";
}

// createUser and rouser lines for snmpd's configuration.
inline std::vector<std::string> CreateUserLines(std::span<const UsmUser> users) {
    std::vector<std::string> lines;
    for (const UsmUser& user : users) {
        std::string line = "createUser " + std::string(user.name);
        if (user.auth != TAuthProtocol::None)
            line += " " + std::string(user.authTool) + " \"" + AuthPassphrase(user) + "\"";
        if (user.priv != TPrivProtocol::None)
            line += " " + std::string(user.privTool) + " \"" + PrivPassphrase(user) + "\"";
        lines.push_back(line);
        lines.push_back("rouser " + std::string(user.name) + " noauth");
    }
    return lines;
}

inline TUsmCredentials CredentialsOf(const UsmUser& user) {
    TUsmCredentials credentials;
    credentials.UserName = user.name;
    credentials.Level = user.level;
    credentials.Auth = user.auth;
    credentials.Priv = user.priv;
    if (user.auth != TAuthProtocol::None) credentials.AuthPassphrase = AuthPassphrase(user);
    if (user.priv != TPrivProtocol::None) credentials.PrivPassphrase = PrivPassphrase(user);
    return credentials;
}

// The options of net-snmp's tools that log in as the user.
inline std::vector<std::string> UserToolArgs(const UsmUser& user) {
    std::vector<std::string> args = {"-v3", "-u", user.name, "-l", SecurityLevelName(user.level)};
    if (user.auth != TAuthProtocol::None)
        args.insert(args.end(), {"-a", user.authTool, "-A", AuthPassphrase(user)});
    if (user.priv != TPrivProtocol::None)
        args.insert(args.end(), {"-x", user.privTool, "-X", PrivPassphrase(user)});
    return args;
}

} // namespace testsupport
