// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where each Table View window stood, a section of the settings file's root
// that earlier versions of the program do not read:
//
//   <TableViews><View Name="ifTable on 127.0.0.1" Left="40" Top="60"
//   Width="700" Height="400"/></TableViews>
//
// A window is known by its title, so reopening the same table of the same
// agent puts it back where it was. Names are keys: the close-time merge
// matches views by Name. The file is outside input: a view without a name,
// or with a place that is no number or a size outside 1..100000, is left out.

#include <QDomDocument>
#include <QRect>
#include <QString>
#include <vector>

constexpr size_t MaxTablePlaces = 1000;

extern const char* const TablePlacesName;

struct TTablePlace {
    QString Name;
    QRect Frame; // the outer frame, as the main window's placement keeps it
    bool operator==(const TTablePlace&) const = default;
};

// The section for the places, in their order; a later place of a name
// already written is left out.
QDomElement TablePlacesElement(QDomDocument& document, const std::vector<TTablePlace>& places);
std::vector<TTablePlace> ReadTablePlaces(const QDomElement& section);

// Sets or adds the place of name.
void KeepTablePlace(std::vector<TTablePlace>& places, const TTablePlace& place);
const TTablePlace* FindTablePlace(const std::vector<TTablePlace>& places, const QString& name);
