// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/WatchLists.h"

#include "core/BerTypes.h"

#include <charconv>
#include <set>

// Converts saved watch lists, each with its objects, to a section of elements and back. Reading
// nests two levels of refusal: a bad value in an object drops that object, while a bad value of
// the list itself drops the list with all its objects. Writing mirrors the reader's attribute
// names and words, so a change to either side needs the same change to the other. The community is
// neither written nor read, and a list that was read has it empty.
const char* const WatchListsName = "WatchLists";

namespace {

const QString ListName = QStringLiteral("List");
const QString ObjectName = QStringLiteral("Object");

// The longest texts read: far past any real name, host or unit, short of
// what would make the window's list unusable.
constexpr qsizetype MaxNameLength = 1024;
constexpr qsizetype MaxHostLength = 255;
// An OID of exactly 128 arcs is accepted, one of 129 is refused.
constexpr size_t MaxOidArcs = 128;

// The words the file names types and versions by.
struct TNamedValue {
    int32_t Value;
    const char* Name;
};
// Used in both directions, by NameOf for writing and ValueNamed for reading. A type that is to be
// stored needs a row here: without one its element gets no Type, and reading leaves such an object
// out.
constexpr TNamedValue TypeNames[] = {
    {TagCounter, "Counter32"}, {TagCounter64, "Counter64"}, {TagGauge, "Gauge32"},
    {TagInteger, "INTEGER"},   {TagTimeTicks, "TimeTicks"},
};
// The version field's values: 0 for version 1, 1 for 2c.
constexpr TNamedValue VersionNames[] = {{0, "1"}, {1, "2c"}};

// Gives nullptr for a value without a row, which NamedElement takes as the sign to omit the
// attribute.
template <size_t N> const char* NameOf(const TNamedValue (&table)[N], int32_t value) {
    for (const TNamedValue& row : table)
        if (row.Value == value) return row.Name;
    return nullptr;
}

// Thrown for a value that leaves its list or object out.
struct TRefused {};

QString Text(const std::string& octets) {
    return QString::fromStdString(octets);
}

// The length limit counts UTF-16 units, not the bytes of the UTF-8 result. An absent attribute
// reads as empty, so it is refused only when required.
std::string Attribute(const QDomElement& element, const QString& name, qsizetype maxLength,
                      bool required) {
    const QString value = element.attribute(name);
    if ((required && value.isEmpty()) || value.size() > maxLength) throw TRefused{};
    for (const QChar c : value)
        if (c.unicode() < 0x20) throw TRefused{}; // a name is shown on one line
    return value.toStdString();
}

// Dotted decimal, each arc a 32-bit unsigned number, as a request carries it.
std::string OidAttribute(const QDomElement& element, const QString& name, bool required) {
    const std::string text = element.attribute(name).toStdString();
    if (text.empty()) {
        if (required) throw TRefused{};
        return text;
    }
    size_t arcs = 0;
    const char* at = text.data();
    const char* const end = at + text.size();
    // Each turn takes one arc and then either ends or steps over one dot. For "1.3.6" it reads 1,
    // 3 and 6 and stops at the end with arcs at 3. After a trailing dot, as in "1.3.", the next
    // turn finds no digits and refuses the text; an empty arc, as in "1..3", fails the same way.
    while (true) {
        uint32_t arc = 0;
        const auto [next, error] = std::from_chars(at, end, arc);
        // from_chars takes no sign or leading space for an unsigned number and reports overflow,
        // so "-1" and "4294967296" are both refused. The arc is counted only once it has parsed.
        if (error != std::errc() || next == at || ++arcs > MaxOidArcs) throw TRefused{};
        at = next;
        if (at == end) break;
        if (*at != '.') throw TRefused{};
        ++at;
    }
    if (arcs < 2) throw TRefused{};
    return text;
}

// The opposite of NameOf, except that an unknown word, or the empty text of an absent attribute,
// throws instead of giving a default.
template <size_t N> int32_t ValueNamed(const TNamedValue (&table)[N], const QString& text) {
    for (const TNamedValue& row : table)
        if (text == QLatin1String(row.Name)) return row.Value;
    throw TRefused{};
}

// An interval out of range is refused, not clamped, and takes the whole list with it: "3600" is
// read, "3601" is not.
int32_t ReadInterval(const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < WatchIntervalMin || value > WatchIntervalMax) throw TRefused{};
    return value;
}

// Only the two scales are known, compared as text, so "1.0" is refused. Absent means 1, because
// ObjectElement writes no attribute for that value.
double ReadSpeedScale(const QString& text) {
    if (text.isEmpty() || text == QLatin1String("1")) return 1;
    if (text == QLatin1String("1000000")) return 1e6;
    throw TRefused{};
}

TWatchObject ReadObject(const QDomElement& element) {
    TWatchObject object;
    object.Name = Attribute(element, QStringLiteral("Name"), MaxNameLength, true);
    object.Oid = OidAttribute(element, QStringLiteral("Oid"), true);
    object.Type = ValueNamed(TypeNames, element.attribute(QStringLiteral("Type")));
    object.Units = Attribute(element, QStringLiteral("Units"), MaxNameLength, false);
    object.DiscontinuityOid = OidAttribute(element, QStringLiteral("Discontinuity"), false);
    object.SpeedOid = OidAttribute(element, QStringLiteral("Speed"), false);
    object.SpeedScale = ReadSpeedScale(element.attribute(QStringLiteral("SpeedScale")));
    return object;
}

TWatchList ReadList(const QDomElement& element) {
    TWatchList list;
    list.Name = Attribute(element, QStringLiteral("Name"), MaxNameLength, true);
    list.Host = Attribute(element, QStringLiteral("Host"), MaxHostLength, true);
    list.SnmpVersion = ValueNamed(VersionNames, element.attribute(QStringLiteral("Version")));
    list.IntervalSeconds = ReadInterval(element.attribute(QStringLiteral("Interval")));
    for (QDomElement child = element.firstChildElement(ObjectName); !child.isNull();
         child = child.nextSiblingElement(ObjectName)) {
        // Only objects that were read count towards the limit, since refused ones are never added.
        if (list.Objects.size() == MaxWatchObjects) break;
        try {
            // Caught here so that the refusal does not reach ReadWatchLists and cost the whole
            // list. A list whose objects are all refused is still returned, with none.
            list.Objects.push_back(ReadObject(child));
        } catch (const TRefused&) {
        }
    }
    return list;
}

// An element with its Name, where it reads (an OID, a host) and the word for
// its kind (a type, a version); a value without a word gets none.
QDomElement NamedElement(QDomDocument& document, const QString& tag, const std::string& name,
                         std::pair<const char*, const std::string&> where,
                         std::pair<const char*, const char*> kind) {
    QDomElement element = document.createElement(tag);
    element.setAttribute(QStringLiteral("Name"), Text(name));
    element.setAttribute(QLatin1String(where.first), Text(where.second));
    if (kind.second) element.setAttribute(QLatin1String(kind.first), QLatin1String(kind.second));
    return element;
}

QDomElement ObjectElement(QDomDocument& document, const TWatchObject& object) {
    QDomElement element = NamedElement(document, ObjectName, object.Name, {"Oid", object.Oid},
                                       {"Type", NameOf(TypeNames, object.Type)});
    // Empty values get no attribute, and the reader gives an absent one back as empty, so the
    // object compares equal after a save and a load.
    const auto optional = [&](const char* name, const std::string& value) {
        if (!value.empty()) element.setAttribute(QLatin1String(name), Text(value));
    };
    optional("Units", object.Units);
    optional("Discontinuity", object.DiscontinuityOid);
    optional("Speed", object.SpeedOid);
    // Format 'f' without decimals writes 1e6 as "1000000", the exact text ReadSpeedScale accepts;
    // the default format would give "1e+06", which it refuses.
    if (object.SpeedScale != 1)
        element.setAttribute(QStringLiteral("SpeedScale"),
                             QString::number(object.SpeedScale, 'f', 0));
    return element;
}

QDomElement ListElement(QDomDocument& document, const TWatchList& list) {
    QDomElement element = NamedElement(document, ListName, list.Name, {"Host", list.Host},
                                       {"Version", NameOf(VersionNames, list.SnmpVersion)});
    element.setAttribute(QStringLiteral("Interval"), QString::number(list.IntervalSeconds));
    // The objects keep the order of the vector, and reading follows document order, so the order
    // survives a save and a load.
    for (const TWatchObject& object : list.Objects)
        element.appendChild(ObjectElement(document, object));
    return element;
}

} // namespace

QDomElement WatchListsElement(QDomDocument& document, const std::vector<TWatchList>& lists) {
    QDomElement section = document.createElement(QLatin1String(WatchListsName));
    std::set<std::string> names;
    for (const TWatchList& list : lists)
        if (names.insert(list.Name).second) section.appendChild(ListElement(document, list));
    return section;
}

std::vector<TWatchList> ReadWatchLists(const QDomElement& section) {
    std::vector<TWatchList> lists;
    std::set<std::string> names;
    for (QDomElement child = section.firstChildElement(ListName); !child.isNull();
         child = child.nextSiblingElement(ListName)) {
        // Stops before the next element is parsed; lists refused or dropped as duplicates have not
        // been counted.
        if (lists.size() == MaxWatchLists) break;
        try {
            // Reading the whole list before its name is recorded lets a later list of the same
            // name take the place of a refused one.
            TWatchList list = ReadList(child);
            // The first of a name is the one the merge matches.
            if (names.insert(list.Name).second) lists.push_back(std::move(list));
        } catch (const TRefused&) {
        }
    }
    return lists;
}
