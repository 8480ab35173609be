// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Query Options dialog of the SNMP menu: the wait for each reply, how
// often a request without answer is sent again, and the objects each
// GetBulkRequest of a Walk asks for. Its boxes only take values in range, so
// whatever OK keeps can be asked with.
//
//   if (EditQueryOptions(window, desktop, settings)) ...  // OK pressed

#include "app/QueryDriver.h"
#include "io/QueryOptions.h"

#include <QDialog>

class QSpinBox;
class TDesktop;
class TSettingsDocument;

class TQueryOptionsDialog : public QDialog {
    Q_OBJECT

public:
    TQueryOptionsDialog(const TStoredQueryOptions& options, QWidget* parent = nullptr);

    TStoredQueryOptions Options() const;

private:
    QSpinBox* FWait;     // "spnWait": seconds
    QSpinBox* FRetries;  // "spnRetries"
    QSpinBox* FBulkSize; // "spnBulkSize": 0 shows as "Automatic"
};

// Shows the dialog through the desktop; OK keeps its options in settings.
bool EditQueryOptions(QWidget* window, TDesktop& desktop, TSettingsDocument& settings);

// How a command asks with the options the settings keep.
TQueryOptions CommandOptions(const TStoredQueryOptions& options);
