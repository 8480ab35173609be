// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the query panel keeps of each host's version 3 user in the settings
// file, a section of the root that earlier versions of the program do not
// read:
//
//   <UsmHosts><Host Name="10.0.0.1" User="alice" Level="authPriv" Auth="SHA-256"
//   Priv="AES" Context="bridge1" ContextEngineId="800000020109840301" Remember="1"/></UsmHosts>
//
// Never a passphrase: those live in memory, and with Remember in the
// desktop's secret store. Hosts are keys: the close-time merge matches
// entries by Name. The file is outside input: an entry without a host, with
// a level or protocol of no known name, or with a context engine ID that is
// not hex, is left out.

#include <QDomDocument>
#include <string>
#include <vector>

struct TUsmHost {
    std::string Host;
    std::string User;
    std::string Level; // "noAuthNoPriv", "authNoPriv", "authPriv"
    std::string Auth;  // "MD5", "SHA", "SHA-224" ... as the panel names them
    std::string Priv;  // "DES", "AES", "AES-192" ...
    std::string Context;
    std::string ContextEngineId; // hex, as typed
    bool Remember = false;       // its passphrases go to the secret store

    bool operator==(const TUsmHost&) const = default;
};

constexpr size_t MaxUsmHosts = 1000;

extern const char* const UsmHostsName;

// The names the file and the panel use, in the order the panel lists them.
extern const char* const UsmLevelNames[3];
extern const char* const UsmAuthNames[6];
extern const char* const UsmPrivNames[6];

QDomElement UsmHostsElement(QDomDocument& document, const std::vector<TUsmHost>& hosts);
// The entries a section holds; a later entry for a host already read is left out.
std::vector<TUsmHost> ReadUsmHosts(const QDomElement& section);
