// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DesignedFont.h"

#include <QFontDatabase>
#include <QStringList>

namespace {

// A family installed under this name, alone or beside others of the same
// name from other foundries ("Tahoma [Foundry]").
bool HasFontFamily(const QString& family) {
    const QString withFoundry = family + " [";
    for (const QString& name : QFontDatabase::families())
        if (name.compare(family, Qt::CaseInsensitive) == 0 || name.startsWith(withFoundry, Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace

QFont DesignedFont() {
    QFont font("Tahoma");
    font.setPixelSize(13);
    // Tahoma's stand-ins on Linux run wider; narrowed, the labels keep within
    // the room the designed positions leave them. Asked of the font list, not
    // of a loaded font: loading the unnarrowed one only to drop it costs time
    // at every start.
    if (!HasFontFamily(font.family())) font.setStretch(QFont::SemiCondensed);
    return font;
}
