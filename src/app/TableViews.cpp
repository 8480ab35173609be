// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/TableViews.h"

#include "app/QueryOptionsDialog.h"
#include "app/QueryPanel.h"
#include "app/TableRequest.h"
#include "app/TableWindow.h"
#include "app/UsmPanel.h"
#include "app/VersionBox.h"
#include "app/WatchWindows.h"
#include "core/Exceptions.h"
#include "io/Settings.h"

#include <QPointer>

// Turns the OID in the query panel into a table window and remembers where each window stood. Open
// resolves the OID through TableTargetFor, gathers agent, credentials and options into one
// request, and hands it to a new TTableWindow under the main window. KeepPlace stores a window's
// place by its title, on the window's Closing signal or from KeepPlaces for those still visible,
// and Open looks it up again.
TTableViews::TTableViews(QWidget* window, TSettingsDocument& settings)
    : QObject(window), FWindow(window), FSettings(settings) {}

std::optional<std::string> TTableViews::TableOfRow(const std::optional<std::string>& oid,
                                                   const TObjectCatalog* catalog) {
    if (!oid || !catalog) return std::nullopt;
    // The instance's arcs come off one by one until its column is left: an
    // index may be any number of arcs (an address takes four).
    for (std::string prefix = *oid; !prefix.empty();) {
        // For ifDescr.1, 1.3.6.1.2.1.2.2.1.2.1, the first try finds no table; with one arc off,
        // the column 1.3.6.1.2.1.2.2.1.2 gives 1.3.6.1.2.1.2.2.
        if (const TTableTarget target = TableTargetFor(prefix, *catalog); target.Table)
            return target.Table->TableOid;
        const size_t dot = prefix.rfind('.');
        prefix.resize(dot == std::string::npos ? 0 : dot);
    }
    return std::nullopt;
}

TTableWindow* TTableViews::Open(TDesktop& desktop, const TQueryPanel& panel,
                                std::shared_ptr<const TObjectCatalog> catalog) {
    TTableTarget target =
        TableTargetFor(panel.RequestedOID(TQueryCommand::Get, *catalog), *catalog);
    if (!target.Table) throw Exception(target.NotATable);
    TTableCommandRequest request;
    request.Table = std::move(*target.Table);
    request.Community = panel.Community();
    request.Host = panel.Host();
    request.Version = panel.Version();
    // Version 3 reads as the main window's user, whose panel raises for
    // credentials it cannot send.
    if (request.Version == TSnmpVersion::V3) {
        const auto* usm = FWindow->findChild<const TUsmPanel*>();
        if (!usm) throw Exception("Version 3 needs the user's credentials");
        request.Credentials = usm->Credentials();
    }
    request.Options = CommandOptions(FSettings.QueryOptions());
    // Built before request is moved into the window; the watch callback keeps its own copy.
    const TWatchAgent agent{request.Host, WatchAgentPort, VersionRow(request.Version).WireNumber,
                            request.Community};
    auto* window = new TTableWindow(std::move(request), std::move(catalog), desktop, FWindow);
    // The main window's Watch windows, one per agent, take the cells.
    if (auto* watch = FWindow->findChild<TWatchWindows*>(QString(), Qt::FindDirectChildrenOnly)) {
        // The window keeps this callback, so the pointer, which turns null when the Watch object
        // is destroyed, is tested at each call.
        QPointer<TWatchWindows> windows(watch);
        window->SetWatch([windows, agent](const std::vector<TWatchObject>& objects) {
            if (windows && !objects.empty()) windows->Watch(agent, objects);
        });
    }
    if (const TTablePlace* place = FindTablePlace(FSettings.TablePlaces(), window->windowTitle())) {
        // The stored rectangle pairs pos() with size(), which is just what move and resize take
        // back.
        window->move(place->Frame.topLeft());
        window->resize(place->Frame.size());
    }
    connect(window, &TTableWindow::Closing, this, &TTableViews::KeepPlace);
    window->show();
    return window;
}

void TTableViews::KeepPlace(const QString& title, const QRect& frame) {
    KeepTablePlace(FSettings.TablePlaces(), {title, frame});
}

void TTableViews::KeepPlaces() {
    // A closed window awaiting deletion can still be a child here, but it is hidden and has
    // already reported its place through Closing.
    for (TTableWindow* window : FWindow->findChildren<TTableWindow*>(Qt::FindDirectChildrenOnly))
        if (window->isVisible())
            KeepPlace(window->windowTitle(), QRect(window->pos(), window->size()));
}
