// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/VersionBox.h"

TVersionBox::TVersionBox(QWidget* parent) : QComboBox(parent) {
    // The first item is what a settings file without a version means.
    addItems({QStringLiteral("1"), QStringLiteral("2c")});
    setCurrentIndex(0);
}

TSnmpVersion TVersionBox::Version() const {
    return currentIndex() == 1 ? TSnmpVersion::V2c : TSnmpVersion::V1;
}
