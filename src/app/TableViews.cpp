// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/TableViews.h"

#include "app/TableRequest.h"
#include "app/TableWindow.h"
#include "core/Exceptions.h"
#include "io/Settings.h"

namespace {

// The wait for each reply, as Get and Walk have it.
constexpr int32_t ReplyTimeoutMs = 5000;

} // namespace

TTableViews::TTableViews(QWidget* window, TSettingsDocument& settings)
    : QObject(window), FWindow(window), FSettings(settings) {}

bool TTableViews::InTable(const std::string& oid, const TObjectCatalog& catalog) {
    return TableTargetFor(oid, catalog).Table.has_value();
}

TTableWindow* TTableViews::Open(TDesktop& desktop, const std::string& oid, const std::string& community,
                                const std::string& host, TSnmpVersion version,
                                std::shared_ptr<const TObjectCatalog> catalog) {
    TTableTarget target = TableTargetFor(oid, *catalog);
    if (!target.Table) throw Exception(target.NotATable);
    TTableCommandRequest request;
    request.Table = std::move(*target.Table);
    request.Community = community;
    request.Host = host;
    request.Version = version;
    request.TimeoutMs = ReplyTimeoutMs;
    auto* window = new TTableWindow(std::move(request), std::move(catalog), desktop, FWindow);
    if (const TTablePlace* place = FindTablePlace(FSettings.TablePlaces(), window->windowTitle())) {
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
    for (TTableWindow* window : FWindow->findChildren<TTableWindow*>(Qt::FindDirectChildrenOnly))
        if (window->isVisible()) KeepPlace(window->windowTitle(), QRect(window->pos(), window->size()));
}
