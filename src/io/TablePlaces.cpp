// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/TablePlaces.h"

#include <optional>
#include <set>

// Turns window places into a section of elements and back, and looks places up by name in the
// vector that stands between the two. Writing trusts the values it is given, while reading checks
// each one and drops the whole view when one fails. Both directions keep the first view of a name.
// The two lookup functions compare names exactly and stop at the first match.
const char* const TablePlacesName = "TableViews";

namespace {

const QString ViewName = QStringLiteral("View");
constexpr qsizetype MaxNameLength = 1024;
// Bounds offsets on both sides of zero as well as sizes, so left plus width stays within 200000
// and cannot overflow QRect's int edges.
constexpr int MaxExtent = 100000;

// A missing attribute reads as empty text, which toInt rejects, so absent and malformed values
// both give nullopt. Both bounds are inclusive: a Width of 1 passes, 0 does not.
std::optional<int> Number(const QDomElement& element, const char* name, int low, int high) {
    bool ok = false;
    const int value = element.attribute(QLatin1String(name)).toInt(&ok);
    if (!ok || value < low || value > high) return std::nullopt;
    return value;
}

std::optional<TTablePlace> ReadPlace(const QDomElement& element) {
    const QString name = element.attribute(QStringLiteral("Name"));
    if (name.isEmpty() || name.size() > MaxNameLength) return std::nullopt;
    const auto left = Number(element, "Left", -MaxExtent, MaxExtent);
    const auto top = Number(element, "Top", -MaxExtent, MaxExtent);
    const auto width = Number(element, "Width", 1, MaxExtent);
    const auto height = Number(element, "Height", 1, MaxExtent);
    if (!left || !top || !width || !height) return std::nullopt;
    return TTablePlace{name, QRect(*left, *top, *width, *height)};
}

} // namespace

QDomElement TablePlacesElement(QDomDocument& document, const std::vector<TTablePlace>& places) {
    QDomElement section = document.createElement(QLatin1String(TablePlacesName));
    std::set<QString> names;
    for (const TTablePlace& place : places) {
        if (!names.insert(place.Name).second) continue;
        QDomElement view = document.createElement(ViewName);
        view.setAttribute(QStringLiteral("Name"), place.Name);
        view.setAttribute(QStringLiteral("Left"), place.Frame.left());
        view.setAttribute(QStringLiteral("Top"), place.Frame.top());
        view.setAttribute(QStringLiteral("Width"), place.Frame.width());
        view.setAttribute(QStringLiteral("Height"), place.Frame.height());
        section.appendChild(view);
    }
    return section;
}

std::vector<TTablePlace> ReadTablePlaces(const QDomElement& section) {
    std::vector<TTablePlace> places;
    std::set<QString> names;
    for (QDomElement child = section.firstChildElement(ViewName); !child.isNull();
         child = child.nextSiblingElement(ViewName)) {
        // Counts accepted places only; refused views and repeated names do not use up the limit.
        if (places.size() == MaxTablePlaces) break;
        std::optional<TTablePlace> place = ReadPlace(child);
        // The first of a name is the one the merge matches.
        if (place && names.insert(place->Name).second) places.push_back(std::move(*place));
    }
    return places;
}

void KeepTablePlace(std::vector<TTablePlace>& places, const TTablePlace& place) {
    for (TTablePlace& kept : places)
        if (kept.Name == place.Name) {
            // Updating in place keeps the entry's position, and so the order of the views in the
            // section.
            kept.Frame = place.Frame;
            return;
        }
    places.push_back(place);
}

// The pointer refers into the vector: adding a place may reallocate it and leave the pointer
// dangling.
const TTablePlace* FindTablePlace(const std::vector<TTablePlace>& places, const QString& name) {
    for (const TTablePlace& place : places)
        if (place.Name == name) return &place;
    return nullptr;
}
