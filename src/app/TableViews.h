// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's Table View command: it finds the table the OID box
// names, opens a window of its own for it (several may be open at once) and
// keeps each window's place in the settings file, by its title.

#include "app/TableCommand.h"

#include <QObject>
#include <memory>
#include <optional>
#include <string>

class TDesktop;
class TSettingsDocument;
class TTableWindow;

class TTableViews : public QObject {
    Q_OBJECT

public:
    TTableViews(QWidget* window, TSettingsDocument& settings);

    // Opens a window on the table oid names (dotted), its dialogs shown
    // through desktop; raises the "ifDescr.1 is not a table" text for an OID
    // that names none.
    TTableWindow* Open(TDesktop& desktop, const std::string& oid, const std::string& community,
                       const std::string& host, TSnmpVersion version,
                       std::shared_ptr<const TObjectCatalog> catalog);
    // Whether oid lies in a table, for the list's shortcut menu.
    static bool InTable(const std::string& oid, const TObjectCatalog& catalog);
    // The open windows' places go into the settings, for the save at the
    // main window's close.
    void KeepPlaces();

private:
    void KeepPlace(const QString& title, const QRect& frame);

    QWidget* FWindow;
    TSettingsDocument& FSettings;
};
