// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/VersionBox.h"

#include <iterator>

TVersionBox::TVersionBox(QWidget* parent) : QComboBox(parent) {
    // The items are the versions' texts in the table's order; the first is
    // what a settings file without a version means.
    for (const TSnmpVersionRow& row : SnmpVersions)
        addItem(QString::fromLatin1(row.Text.data(), static_cast<qsizetype>(row.Text.size())));
    setCurrentIndex(0);
}

TSnmpVersion TVersionBox::Version() const {
    const int index = currentIndex();
    return index > 0 && index < static_cast<int>(std::size(SnmpVersions))
               ? SnmpVersions[index].Version
               : SnmpVersions[0].Version;
}
