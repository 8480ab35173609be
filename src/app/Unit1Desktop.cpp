// SPDX-License-Identifier: GPL-3.0-or-later
// The main window as a desktop user expects it to behave, beyond its designed
// controls: help on F1, the menus from the keyboard, Enter to run Get, names
// in the OID box, sorting by a column, the find bar and the shortcut menu's
// commands on a row, and what an export tells the status bar.
#include "about/HelpCommands.h"
#include "app/Application.h"
#include "app/FindBar.h"
#include "app/ResultCellDelegate.h"
#include "app/ResultListModel.h"
#include "app/Unit1.h"
#include "core/Exceptions.h"
#include "core/TextInteger.h"
#include "io/ExportWriters.h"
#include "mib/OidNames.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

namespace {

constexpr int OIDColumn = 2;

QToolButton* MenuButton(const QToolBar* bar, const QMenu* menu) {
    return qobject_cast<QToolButton*>(bar->widgetForAction(menu->menuAction()));
}

// A popup grabs the mouse, so a button it covered may never hear that the
// pointer left: drawn as if still under the pointer, it looks pressed.
void ForgetPointerUnlessOver(QToolButton* button) {
    button->setDown(false);
    if (!button->rect().contains(button->mapFromGlobal(QCursor::pos())))
        button->setAttribute(Qt::WA_UnderMouse, false);
    button->update();
}

} // namespace

void TForm1::CreateDesktopConventions() {
    // F1 shows the help topic of the window that has the focus.
    auto* help = new QShortcut(QKeySequence::HelpContents, this);
    help->setContext(Qt::WindowShortcut);
    connect(help, &QShortcut::activated, this, [this] {
        if (FCommandRunning) return; // as every other command but Stop and Exit
        RunGuarded([this] {
            ShowHelpContext(this, *Desktop, qApp->property(HelpFileProperty).toString(),
                            property("HelpContext").toInt());
        });
    });

    CreateMenuKeys();

    ListView1->setItemDelegate(new TResultCellDelegate(OIDColumn, ListView1));
    QHeaderView* header = ListView1->header();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(false);
    connect(header, &QHeaderView::sectionClicked, this, &TForm1::SortByColumn);
    connect(FResultList, &QAbstractItemModel::modelReset, header,
            [header] { header->setSortIndicatorShown(false); });

    auto* listMenu = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), ListView1);
    listMenu->setContext(Qt::WidgetWithChildrenShortcut);
    connect(listMenu, &QShortcut::activated, this, &TForm1::ShowPopupMenuAtCurrentRow);

    FindBar1 = new TFindBar(ListView1, acStop, centralWidget());
    centralWidget()->layout()->addWidget(FindBar1);
    acFind = new QAction("Find...", this);
    acFind->setObjectName("acFind");
    acFind->setShortcut(QKeySequence::Find);
    acFind->setShortcutContext(Qt::WindowShortcut);
    addAction(acFind);
    connect(acFind, &QAction::triggered, FindBar1, &TFindBar::Open);

    acGetThisObject = new QAction("Get this object", this);
    acGetThisObject->setObjectName("acGetThisObject");
    acWalkFromHere = new QAction("Walk from here", this);
    acWalkFromHere->setObjectName("acWalkFromHere");
    connect(acGetThisObject, &QAction::triggered, this, [this] { RunOnSelectedOID(acGet); });
    connect(acWalkFromHere, &QAction::triggered, this, [this] { RunOnSelectedOID(acWalk); });
    PopupMenu1->addSeparator();
    PopupMenu1->addActions({acGetThisObject, acWalkFromHere});
    connect(PopupMenu1, &QMenu::aboutToShow, this, [this] {
        const bool row = SelectedRow() >= 0;
        acGetThisObject->setEnabled(row);
        acWalkFromHere->setEnabled(row);
    });
}

// ---------------------------------------------------------------------------
// The menus from the keyboard

void TForm1::CreateMenuKeys() {
    auto* openMenu = new QShortcut(QKeySequence(Qt::Key_F10), this);
    openMenu->setContext(Qt::WindowShortcut);
    connect(openMenu, &QShortcut::activated, this, [this] { OpenMainMenu(0); });
    for (QMenu* menu : MainMenu1) {
        menu->installEventFilter(this);
        QToolButton* button = MenuButton(ToolBar1, menu);
        // Once the menu has gone, and with it the button's own handling of it.
        connect(menu, &QMenu::aboutToHide, button, [button] {
            QTimer::singleShot(0, button, [button] { ForgetPointerUnlessOver(button); });
        });
    }
}

// Opened without waiting for it to close, as a menu bar's menu opens, so that
// the arrow keys can go on to the next one.
void TForm1::OpenMainMenu(int index) {
    const int count = static_cast<int>(MainMenu1.size());
    QMenu* menu = MainMenu1[static_cast<size_t>((index % count + count) % count)];
    QToolButton* button = MenuButton(ToolBar1, menu);
    for (const QMenu* other : MainMenu1)
        MenuButton(ToolBar1, other)->setDown(other == menu);
    menu->popup(button->mapToGlobal(QPoint(0, button->height())));
    if (!menu->activeAction() && !menu->actions().isEmpty())
        menu->setActiveAction(menu->actions().constFirst());
}

bool TForm1::MainMenuKey(QMenu* menu, const QKeyEvent* event) {
    const int step = event->key() == Qt::Key_Right ? 1 : event->key() == Qt::Key_Left ? -1 : 0;
    if (step == 0) return false;
    const auto found = std::find(MainMenu1.begin(), MainMenu1.end(), menu);
    const int index = static_cast<int>(found - MainMenu1.begin());
    menu->close();
    // After the closed menu has wound up, whichever way it was opened.
    QTimer::singleShot(0, this, [this, index, step] { OpenMainMenu(index + step); });
    return true;
}

// ---------------------------------------------------------------------------
// The result list

void TForm1::ShowPopupMenuAtCurrentRow() {
    const QModelIndex current = ListView1->currentIndex();
    const QRect cell = current.isValid() ? ListView1->visualRect(current) : QRect();
    ShowPopupMenu(cell.isValid() ? cell.center() : QPoint(0, 0));
}

int TForm1::SelectedRow() const {
    const QModelIndex current = ListView1->currentIndex();
    if (current.isValid() && ListView1->selectionModel()->isRowSelected(current.row()))
        return current.row();
    const QModelIndexList rows = ListView1->selectionModel()->selectedRows();
    if (rows.isEmpty()) return -1;
    return std::min_element(rows.begin(), rows.end(),
                            [](const auto& a, const auto& b) { return a.row() < b.row(); })
        ->row();
}

void TForm1::RunOnSelectedOID(QAction* command) {
    const int row = SelectedRow();
    if (row < 0) return;
    const std::string_view oid = FResultList->CellText(row, OIDColumn);
    cbxOID->setEditText(QString::fromLocal8Bit(oid.data(), static_cast<qsizetype>(oid.size())));
    command->trigger();
}

// A first click sorts by the column, a second reverses, a third gives back
// the order the rows were listed in.
void TForm1::SortByColumn(int column) {
    QHeaderView* header = ListView1->header();
    const bool same = FResultList->SortColumn() == column;
    if (same && FResultList->SortOrder() == Qt::DescendingOrder) {
        FResultList->Unsort();
        header->setSortIndicatorShown(false);
        return;
    }
    const Qt::SortOrder order = same ? Qt::DescendingOrder : Qt::AscendingOrder;
    FResultList->sort(column, order);
    header->setSortIndicator(column, order);
    header->setSortIndicatorShown(true);
}

// ---------------------------------------------------------------------------
// What the commands are given and what they tell

std::string TForm1::RequestedOID() const {
    const QString typed = cbxOID->currentText();
    const std::string text = typed.toLocal8Bit().toStdString();
    if (std::optional<std::string> oid = ResolveObjectName(text, *FOIDList)) return *oid;
    throw Exception("Unknown object name \"" + text + "\".");
}

void TForm1::ReportExport(const QString& fileName, size_t rowCount, TExportOutcome outcome) {
    if (outcome == TExportOutcome::Written) {
        StatusBar1->showMessage(QString("Exported %1 %2 to %3")
                                    .arg(QString::fromStdString(FormatThousands(
                                             rowCount, QLocale().groupSeparator().toStdString())),
                                         rowCount == 1 ? "row" : "rows", fileName));
        return;
    }
    if (outcome == TExportOutcome::Failed) {
        StatusBar1->showMessage(QString("Export to %1 failed").arg(fileName));
        return;
    }
    QStringList known;
    for (const std::string& extension : ExportExtensions())
        known << QString::fromStdString(extension);
    const QString extension =
        QString::fromLocal8Bit(FileExtension(QFile::encodeName(fileName).toStdString()));
    const QString what =
        extension.isEmpty() ? QString("the name has no extension, which is") : extension + " is";
    StatusBar1->showMessage(
        QString("Nothing exported: %1 not one of %2").arg(what, known.join(", ")));
}
