// SPDX-License-Identifier: GPL-3.0-or-later
#include "snmp/NetSnmpDefaults.h"

#include <array>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <openssl/crypto.h>
#include <utility>

namespace {

// Folds only A to Z, so the comparison does not depend on the locale; "DEFVERSION" matches
// "defVersion".
bool SameWord(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// '\n' is not listed because the parser has already split the text there; '\r' is, so a line
// ending in CR LF loses its CR when trimmed.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// A value opening with a quote is that quoted word, a backslash taking the
// next character as it is; an unclosed quote runs to the end of the line.
std::string ValueOf(std::string_view text) {
    // Without an opening quote the text is taken whole, inner blanks and backslashes included.
    if (text.empty() || (text.front() != '"' && text.front() != '\'')) return std::string(text);
    const char quote = text.front();
    std::string value;
    // Stops at the first unescaped quote of the opening kind and drops what follows: "ab" cd gives
    // ab, while 'a"b' keeps its inner double quote.
    for (size_t i = 1; i < text.size() && text[i] != quote; ++i) {
        // Skipping the backslash here keeps an escaped quote from ending the loop: "a\"b" gives
        // a"b. A backslash that is the last character stays in the value.
        if (text[i] == '\\' && i + 1 < text.size()) ++i;
        value.push_back(text[i]);
    }
    return value;
}

// An unknown word gives nullopt rather than a default, which lets Apply leave the setting as it
// was.
template <typename T, size_t N>
std::optional<T> Lookup(const std::array<std::pair<const char*, T>, N>& names,
                        std::string_view word) {
    for (const auto& [name, value] : names)
        if (SameWord(name, word)) return value;
    return std::nullopt;
}

// The names the tools take for -l, -a and -x.
const std::array<std::pair<const char*, TSecurityLevel>, 12> LevelNames = {{
    {"noAuthNoPriv", TSecurityLevel::NoAuthNoPriv},
    {"1", TSecurityLevel::NoAuthNoPriv},
    {"noauth", TSecurityLevel::NoAuthNoPriv},
    {"nanp", TSecurityLevel::NoAuthNoPriv},
    {"authNoPriv", TSecurityLevel::AuthNoPriv},
    {"2", TSecurityLevel::AuthNoPriv},
    {"auth", TSecurityLevel::AuthNoPriv},
    {"anp", TSecurityLevel::AuthNoPriv},
    {"authPriv", TSecurityLevel::AuthPriv},
    {"3", TSecurityLevel::AuthPriv},
    {"priv", TSecurityLevel::AuthPriv},
    {"ap", TSecurityLevel::AuthPriv},
}};

const std::array<std::pair<const char*, TAuthProtocol>, 6> AuthNames = {{
    {"MD5", TAuthProtocol::Md5},
    {"SHA", TAuthProtocol::Sha1},
    {"SHA-224", TAuthProtocol::Sha224},
    {"SHA-256", TAuthProtocol::Sha256},
    {"SHA-384", TAuthProtocol::Sha384},
    {"SHA-512", TAuthProtocol::Sha512},
}};

const std::array<std::pair<const char*, TPrivProtocol>, 12> PrivNames = {{
    {"DES", TPrivProtocol::Des},
    {"AES", TPrivProtocol::Aes128},
    {"AES128", TPrivProtocol::Aes128},
    {"AES-128", TPrivProtocol::Aes128},
    {"AES192", TPrivProtocol::Aes192},
    {"AES-192", TPrivProtocol::Aes192},
    {"AES256", TPrivProtocol::Aes256},
    {"AES-256", TPrivProtocol::Aes256},
    {"AES192C", TPrivProtocol::Aes192C},
    {"AES256C", TPrivProtocol::Aes256C},
    {"AES-192-C", TPrivProtocol::Aes192C},
    {"AES-256-C", TPrivProtocol::Aes256C},
}};

// The second member is the spelling that gets stored, so "2C" in the file becomes "2c".
const std::array<std::pair<const char*, const char*>, 3> VersionNames = {{
    {"1", "1"},
    {"2c", "2c"},
    {"3", "3"},
}};

// The octets are overwritten before clear(), which alone would only reset the length;
// OPENSSL_cleanse is a write the compiler does not optimize away.
void Wipe(std::string& text) {
    if (!text.empty()) OPENSSL_cleanse(text.data(), text.size());
    text.clear();
}

// Sets one token's value; the passphrase's copy is wiped by the caller.
void Apply(TNetSnmpDefaults& defaults, std::string_view token, std::string& value) {
    if (SameWord(token, "defVersion")) {
        // A word not in the table leaves the version from an earlier line, or the initial one, in
        // place; level, auth and priv work the same way.
        if (const auto version = Lookup(VersionNames, value)) defaults.Version = *version;
    } else if (SameWord(token, "defSecurityName")) {
        defaults.SecurityName = value;
    } else if (SameWord(token, "defSecurityLevel")) {
        if (const auto level = Lookup(LevelNames, value)) defaults.Level = level;
    } else if (SameWord(token, "defAuthType")) {
        if (const auto auth = Lookup(AuthNames, value)) defaults.Auth = auth;
    } else if (SameWord(token, "defPrivType")) {
        if (const auto priv = Lookup(PrivNames, value)) defaults.Priv = priv;
    } else if (SameWord(token, "defAuthPassphrase")) {
        // Wiping first matters when the token is repeated: the old passphrase is erased, and the
        // swap then hands the caller an empty string instead of leaving a second copy of the new
        // one in value.
        Wipe(defaults.AuthPassphrase);
        std::swap(defaults.AuthPassphrase, value);
    } else if (SameWord(token, "defPrivPassphrase")) {
        Wipe(defaults.PrivPassphrase);
        std::swap(defaults.PrivPassphrase, value);
    } else if (SameWord(token, "defContext")) {
        defaults.Context = value;
    }
}

} // namespace

TNetSnmpDefaults::~TNetSnmpDefaults() {
    Wipe(AuthPassphrase);
    Wipe(PrivPassphrase);
}

TNetSnmpDefaults ParseNetSnmpDefaults(std::string_view text) {
    TNetSnmpDefaults defaults;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        // On a last line without '\n', end is npos and substr takes all that remains.
        const std::string_view line = Trimmed(text.substr(0, end));
        // The '\n' goes with its line; every pass removes at least one character, so the loop
        // ends.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // '#' starts a comment only as the first character after blanks; later in a line it
        // belongs to the token or value.
        if (line.empty() || line.front() == '#') continue;
        size_t split = 0;
        // The line is trimmed and not empty, so the token has at least one character. A token
        // alone on its line gets an empty value, which clears a text setting such as the context
        // but matches no name in the tables.
        while (split < line.size() && !IsBlank(line[split]))
            ++split;
        std::string value = ValueOf(Trimmed(line.substr(split)));
        Apply(defaults, line.substr(0, split), value);
        // Done for every token, since the value may still hold a passphrase copy; it must come
        // after Apply, which reads or swaps it.
        Wipe(value);
    }
    return defaults;
}

// An unset or empty HOME gives an empty path, not one starting at the root directory.
std::string UserNetSnmpConfigPath() {
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') return {};
    return std::string(home) + "/.snmp/snmp.conf";
}

TNetSnmpDefaults ReadNetSnmpDefaults(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    // A file that cannot be opened counts as one that sets nothing.
    if (!file) return {};
    // The extra parentheses around the first argument keep this from being read as a function
    // declaration.
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    TNetSnmpDefaults defaults = ParseNetSnmpDefaults(text);
    // The whole file text is erased once parsed, as it can contain both passphrases; the result
    // holds its own strings.
    Wipe(text);
    return defaults;
}
