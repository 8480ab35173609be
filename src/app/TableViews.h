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
class TQueryPanel;
class TSettingsDocument;
class TTableWindow;

class TTableViews : public QObject {
    Q_OBJECT

public:
    TTableViews(QWidget* window, TSettingsDocument& settings);

    // Opens a window on the table the query panel's OID names, with its
    // agent and version (in version 3 the user of the window's version 3 panel), its dialogs shown through desktop; raises the
    // "ifDescr.1 is not a table" text for an OID that names none, and the
    // panel's own for a name it refuses.
    TTableWindow* Open(TDesktop& desktop, const TQueryPanel& panel,
                       std::shared_ptr<const TObjectCatalog> catalog);
    // The table a row's OID lies in (ifDescr.1 lies in ifTable), dotted, for
    // the list's shortcut menu; nullopt for none.
    static std::optional<std::string> TableOfRow(const std::optional<std::string>& oid,
                                                 const TObjectCatalog* catalog);
    // The open windows' places go into the settings, for the save at the
    // main window's close.
    void KeepPlaces();

private:
    void KeepPlace(const QString& title, const QRect& frame);

    QWidget* FWindow;
    TSettingsDocument& FSettings;
};
