// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/WindowActions.h"

#include "about/HelpCommands.h"
#include "app/Application.h"

#include <QAction>
#include <QWidget>

namespace {

// The pictures, each 16 by 16 pixels.
constexpr const char* PictureFiles[] = {":/icons/0-export.png",     ":/icons/1-exit.png",
                                        ":/icons/2-get.png",        ":/icons/3-walk.png",
                                        ":/icons/4-about.png",      ":/icons/5-web-site.png",
                                        ":/icons/6-help.png",       ":/icons/7-copy.png",
                                        ":/icons/8-select-all.png", ":/icons/9-check-version.png",
                                        ":/icons/10-stop.png"};

// Get and Walk carry these in their "Tag" property; the constructor gives no other action one, and
// a property that was never set reads as an invalid QVariant.
constexpr int GetTag = 1;
constexpr int WalkTag = 2;

} // namespace

TWindowActions::TWindowActions(QWidget* window) {
    // The pictures must be in place before the first Add, which copies an icon out by its index:
    // About's 4 takes the fifth file, ":/icons/4-about.png".
    for (const char* file : PictureFiles)
        Pictures.push_back(DeferredIcon({{QString::fromLatin1(file), QSize(16, 16)}}));

    // The order of the Add calls is the order of All, so moving one changes the list order.
    About = Add(window, "acAbout", "&About...", "About", 4, {});
    Exit = Add(window, "acExit", "E&xit", "Exit", 1, QKeySequence(Qt::ALT | Qt::Key_X));
    Walk = Add(window, "acWalk", "&Walk", "Walk", 3, QKeySequence(Qt::CTRL | Qt::Key_W));
    Get = Add(window, "acGet", "&Get", "Get", 2, QKeySequence(Qt::CTRL | Qt::Key_G));
    Export = Add(window, "acExport", "&Export", "Export", 0, {});
    Quenmark = Add(window, "acQuenmark", QString::fromUtf8(QuenmarkCaption), {}, 5, {});
    // These four have no picture (-1), no hint and no key, and their caption is just their object
    // name.
    LoadOIDList = Add(window, "acLoadOIDList", "acLoadOIDList", {}, -1, {});
    DestroyOIDList = Add(window, "acDestroyOIDList", "acDestroyOIDList", {}, -1, {});
    SaveSettings = Add(window, "acSaveSettings", "acSaveSettings", {}, -1, {});
    LoadSettings = Add(window, "acLoadSettings", "acLoadSettings", {}, -1, {});
    Help = Add(window, "acHelp", "Tolvane Help", {}, 6, {});
    Copy = Add(window, "acCopy", "Copy", "Copy", 7, QKeySequence(Qt::CTRL | Qt::Key_C));
    SelectAll = Add(window, "acSelectAll", "Select All", "Select All", 8,
                    QKeySequence(Qt::CTRL | Qt::Key_A));
    CheckVersion = Add(window, "acCheckVersion", "Check Version", "Check Version", 9, {});
    Stop = Add(window, "acStop", "&Stop", "Stop", 10, QKeySequence(Qt::Key_Escape));
    // Qt does not fire the shortcut of a disabled action, so Escape does nothing here until Stop
    // is enabled.
    Stop->setEnabled(false);
    Get->setProperty("Tag", GetTag);
    Walk->setProperty("Tag", WalkTag);

    // The actions from here to TableViewHere are made without Add, which keeps them out of All and
    // without an "ImageIndex". Those with a key must be added to the window by hand, since a
    // shortcut works only once its action is on a widget.
    Find = new QAction("Find...", window);
    Find->setObjectName("acFind");
    Find->setShortcut(QKeySequence::Find);
    Find->setShortcutContext(Qt::WindowShortcut);
    window->addAction(Find);
    GetThisObject = new QAction("Get this object", window);
    GetThisObject->setObjectName("acGetThisObject");
    WalkFromHere = new QAction("Walk from here", window);
    WalkFromHere->setObjectName("acWalkFromHere");
    // This icon is made in place, so that Pictures keeps just its indexes 0 to 10.
    Watch = new QAction(DeferredIcon({{":/icons/11-watch.png", QSize(16, 16)}}), "Watch", window);
    Watch->setObjectName("acWatch");
    Watch->setToolTip("Watch");
    // Shift sets this apart from Walk's Ctrl+W; two enabled actions with one key in the same
    // window would be ambiguous, and Qt would trigger neither.
    Watch->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_W));
    Watch->setShortcutContext(Qt::WindowShortcut);
    window->addAction(Watch);
    OpenWatchList = new QAction("Open Watch List...", window);
    OpenWatchList->setObjectName("acOpenWatchList");
    TableView = new QAction(
        DeferredIcon({{QStringLiteral(":/icons/12-table-view.png"), QSize(16, 16)}}),
        "&Table View", window);
    TableView->setObjectName("acTableView");
    TableView->setToolTip("Table View");
    TableView->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    TableView->setShortcutContext(Qt::WindowShortcut);
    window->addAction(TableView);
    // An action apart from TableView, with no key, so Ctrl+T belongs to TableView alone.
    TableViewHere = new QAction("Table View", window);
    TableViewHere->setObjectName("acTableViewHere");
    // Among the commands a running one disables.
    QueryOptions = Add(window, "acQueryOptions", "Query Options...", {}, -1, {});
}

// The window owns the action as its parent; All only points to it. The imageIndex is either
// negative, for no picture, or a valid index of Pictures, as the access is unchecked.
QAction* TWindowActions::Add(QWidget* window, const char* name, const QString& caption,
                             const QString& hint, int imageIndex, const QKeySequence& shortcut) {
    auto* action = new QAction(caption, window);
    action->setObjectName(name);
    // Without a tool tip of its own, an action shows one that Qt derives from its caption.
    if (!hint.isEmpty()) action->setToolTip(hint);
    if (imageIndex >= 0) action->setIcon(Pictures[static_cast<size_t>(imageIndex)]);
    action->setProperty("ImageIndex", imageIndex);
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
    All.push_back(action);
    window->addAction(action); // shortcuts work wherever the focus is in the window
    return action;
}
