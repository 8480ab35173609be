// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The box that picks the SNMP version of the next Get or Walk: "1", the
// default, or "2c". A class of its own, so that the settings file keeps its
// choice as the Version setting and never takes it for a history box.

#include "app/QueryDriver.h"

#include <QComboBox>

class TVersionBox : public QComboBox {
    Q_OBJECT

public:
    explicit TVersionBox(QWidget* parent);

    TSnmpVersion Version() const;
};
