// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The box that picks the SNMP version of the next Get or Walk, one item per
// row of the version table, the first the default. A class of its own, so that the settings file
// keeps its choice as the Version setting and never takes it for a history box.

#include "snmp/SnmpVersion.h"

#include <QComboBox>

class TVersionBox : public QComboBox {
    Q_OBJECT

public:
    explicit TVersionBox(QWidget* parent);

    TSnmpVersion Version() const;
};
