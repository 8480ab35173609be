// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/UsmHosts.h"

#include <algorithm>
#include <iterator>
#include <set>

// Converts the per-host user entries to a section of elements and back. Reading goes through small
// attribute readers that throw TRefused on the first bad value; ReadUsmHosts catches it for each
// entry, so one bad entry costs only itself. Writing makes no checks and leaves out optional
// values that are empty or false, which reading turns back into the same defaults. In both
// directions the first entry of a host wins.
const char* const UsmHostsName = "UsmHosts";
const char* const UsmLevelNames[3] = {"noAuthNoPriv", "authNoPriv", "authPriv"};
const char* const UsmAuthNames[6] = {"MD5", "SHA", "SHA-224", "SHA-256", "SHA-384", "SHA-512"};
const char* const UsmPrivNames[6] = {"DES",     "AES",       "AES-192",
                                     "AES-256", "AES-192-C", "AES-256-C"};

namespace {

const QString HostName = QStringLiteral("Host");

// Far past any real host, user or context, short of what would make the
// panel unusable.
constexpr qsizetype MaxTextLength = 255;

// Carries no data, since the catch needs only to know that the entry is to be skipped.
struct TRefused {};

// An absent attribute and an empty one look the same here, and both are refused when required.
// Length is counted in UTF-16 units before the conversion to UTF-8, and control characters, tab
// and line break included, are refused.
std::string Attribute(const QDomElement& element, const char* name, bool required) {
    const QString value = element.attribute(QLatin1String(name));
    if ((required && value.isEmpty()) || value.size() > MaxTextLength) throw TRefused{};
    for (const QChar c : value)
        if (c.unicode() < 0x20) throw TRefused{};
    return value.toStdString();
}

// The match is exact, letter case included. The name is required whatever the level: an entry with
// Level "noAuthNoPriv" but no Auth is refused.
template <size_t N>
std::string NamedAttribute(const QDomElement& element, const char* name,
                           const char* const (&names)[N]) {
    const std::string value = Attribute(element, name, true);
    if (std::find(std::begin(names), std::end(names), value) == std::end(names)) throw TRefused{};
    return value;
}

bool IsHex(const std::string& text) {
    // The cast keeps bytes above 0x7F from reaching isxdigit as negative values, which would be
    // undefined. Empty text passes, so an entry needs no engine ID.
    return std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(uint8_t(c)); });
}

TUsmHost ReadHost(const QDomElement& element) {
    TUsmHost host;
    host.Host = Attribute(element, "Name", true);
    host.User = Attribute(element, "User", false);
    host.Level = NamedAttribute(element, "Level", UsmLevelNames);
    host.Auth = NamedAttribute(element, "Auth", UsmAuthNames);
    host.Priv = NamedAttribute(element, "Priv", UsmPrivNames);
    host.Context = Attribute(element, "Context", false);
    host.ContextEngineId = Attribute(element, "ContextEngineId", false);
    if (!IsHex(host.ContextEngineId)) throw TRefused{};
    // Any text other than "1", or none, means false; unlike the other fields this one never
    // refuses the entry.
    host.Remember = element.attribute(QStringLiteral("Remember")) == QLatin1String("1");
    return host;
}

QDomElement HostElement(QDomDocument& document, const TUsmHost& host) {
    QDomElement element = document.createElement(HostName);
    const auto set = [&](const char* name, const std::string& value) {
        element.setAttribute(QLatin1String(name), QString::fromStdString(value));
    };
    set("Name", host.Host);
    set("User", host.User);
    set("Level", host.Level);
    set("Auth", host.Auth);
    set("Priv", host.Priv);
    if (!host.Context.empty()) set("Context", host.Context);
    if (!host.ContextEngineId.empty()) set("ContextEngineId", host.ContextEngineId);
    if (host.Remember) set("Remember", "1");
    return element;
}

} // namespace

QDomElement UsmHostsElement(QDomDocument& document, const std::vector<TUsmHost>& hosts) {
    QDomElement section = document.createElement(QLatin1String(UsmHostsName));
    std::set<std::string> names;
    for (const TUsmHost& host : hosts)
        if (names.insert(host.Host).second) section.appendChild(HostElement(document, host));
    return section;
}

std::vector<TUsmHost> ReadUsmHosts(const QDomElement& section) {
    std::vector<TUsmHost> hosts;
    std::set<std::string> names;
    for (QDomElement child = section.firstChildElement(HostName); !child.isNull();
         child = child.nextSiblingElement(HostName)) {
        if (hosts.size() == MaxUsmHosts) break;
        try {
            TUsmHost host = ReadHost(child);
            // The name is recorded only after the whole entry has been read, so a refused entry
            // does not block a later good one for the same host.
            if (names.insert(host.Host).second) hosts.push_back(std::move(host));
        } catch (const TRefused&) {
        }
    }
    return hosts;
}
