// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowTestSupport.h"

#include "app/Application.h"
#include "app/FindBar.h"
#include "app/StatusLine.h"
#include "app/MibFeature.h"
#include "app/VersionBox.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QTreeView>

using namespace testsupport;

namespace windowtest {

namespace {

// Matches both type and object name, searching the window's whole tree of children. The check is
// EXPECT, since ASSERT cannot be used in a function that returns a value: a miss marks the test
// failed, yet null still reaches the caller.
template <typename T> T* Find(const TMainWindow& window, const char* name) {
    T* found = window.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

} // namespace

// The pointers are borrowed from the window and dangle once it is destroyed. FindBar1 is looked up
// by type alone and without Find, so its absence leaves null and fails nothing.
TWindowParts::TWindowParts(const TMainWindow& window)
    : CoolBar1(Find<QWidget>(window, "CoolBar1")), ToolBar1(Find<QToolBar>(window, "ToolBar1")),
      ToolBar2(Find<QToolBar>(window, "ToolBar2")), Panel1(Find<QWidget>(window, "Panel1")),
      lblCommunity(Find<QLabel>(window, "lblCommunity")), lblHost(Find<QLabel>(window, "lblHost")),
      lblOID(Find<QLabel>(window, "lblOID")), lblVersion(Find<QLabel>(window, "lblVersion")),
      cbxHost(Find<QComboBox>(window, "cbxHost")),
      cbxCommunity(Find<QComboBox>(window, "cbxCommunity")),
      cbxOID(Find<QComboBox>(window, "cbxOID")),
      cbxVersion(Find<TVersionBox>(window, "cbxVersion")),
      ListView1(Find<QTreeView>(window, "ListView1")),
      StatusBar1(Find<TStatusLine>(window, "StatusBar1")),
      FindBar1(window.findChild<TFindBar*>()),
      MainMenu1{Find<QMenu>(window, "SNMP1"), Find<QMenu>(window, "Help1")},
      PopupMenu1(Find<QMenu>(window, "PopupMenu1")) {
    // Holds the members' addresses, so the loop below can fill them. The order here becomes the
    // order of ActionList1, with acAbout at index 0 and acStop at 14.
    const std::pair<QAction**, const char*> actions[] = {
        {&acAbout, "acAbout"},
        {&acExit, "acExit"},
        {&acWalk, "acWalk"},
        {&acGet, "acGet"},
        {&acExport, "acExport"},
        {&acQuenmark, "acQuenmark"},
        {&acLoadOIDList, "acLoadOIDList"},
        {&acDestroyOIDList, "acDestroyOIDList"},
        {&acSaveSettings, "acSaveSettings"},
        {&acLoadSettings, "acLoadSettings"},
        {&acHelp, "acHelp"},
        {&acCopy, "acCopy"},
        {&acSelectAll, "acSelectAll"},
        {&acCheckVersion, "acCheckVersion"},
        {&acStop, "acStop"},
    };
    for (const auto& [action, name] : actions) {
        *action = Find<QAction>(window, name);
        ActionList1.push_back(*action);
    }
    // These three are found the same way but stay out of ActionList1, which keeps its 15 entries.
    acFind = Find<QAction>(window, "acFind");
    acGetThisObject = Find<QAction>(window, "acGetThisObject");
    acWalkFromHere = Find<QAction>(window, "acWalkFromHere");
}

void WaitUntilIdle(const TMainWindow& window, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    // processEvents returns as soon as nothing is pending, so this polls rather than sleeps; 5 ms
    // caps one pass, letting the deadline be looked at between passes.
    while (window.CommandRunning() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // Running out of time is recorded as a non-fatal failure, and callers go on to read the window
    // as it stands.
    EXPECT_FALSE(window.CommandRunning());
    // What the command's end posted (deferred deletes, repaints).
    QCoreApplication::processEvents();
}

std::vector<std::vector<std::string>> ShownRows(const TMainWindow& window) {
    WaitUntilIdle(window);
    const QAbstractItemModel* model = TWindowParts(window).ListView1->model();
    std::vector<std::vector<std::string>> rows;
    for (int r = 0; r < model->rowCount(); ++r) {
        std::vector<std::string> row;
        // A cell without display data gives an empty string, so each row has columnCount()
        // entries.
        for (int c = 0; c < model->columnCount(); ++c)
            row.push_back(model->index(r, c).data().toString().toStdString());
        rows.push_back(row);
    }
    return rows;
}

// The OID is the third column, index 2; at() throws if a row is shorter.
std::vector<std::string> ShownOIDs(const TMainWindow& window) {
    std::vector<std::string> oids;
    for (const auto& row : ShownRows(window))
        oids.push_back(row.at(2));
    return oids;
}

QStringList Items(const QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

void WindowFixture::SetUp() {
    InitializeApplication(*qApp);
    ASSERT_TRUE(FFolder.isValid());
    OpenWindow();
}

// A second call replaces the first window while keeping FFolder, so both get the same paths. The
// new window is built before the old one is destroyed, and pointers taken from the old one,
// TWindowParts included, are then stale.
void WindowFixture::OpenWindow() {
    FForm = std::make_unique<TMainWindow>();
    FForm->SetExecutablePath(FFolder.filePath("tolvane"));
    // No MIB folder of the machine's: a test's rows are the built-in list's
    // unless it loads modules itself.
    FForm->Mib().Places().DefaultFolders.clear();
    FForm->Mib().Places().CacheFolder = FFolder.filePath("cache").toStdString();
    FForm->Mib().Places().Parser = TOLVANE_BINARY_DIR "/src/mibparser/tolvane-mibparser";
    auto desktop = std::make_unique<TRecordingDesktop>();
    // The raw pointer is taken before the move, which leaves the local unique_ptr null.
    FDesktop = desktop.get();
    FForm->SetDesktop(std::move(desktop));
    FForm->show();
    FForm->activateWindow();
    // A failed ASSERT leaves only this function; a test that calls it directly carries on.
    ASSERT_TRUE(QTest::qWaitForWindowActive(FForm.get()));
}

TWindowParts WindowFixture::W() const {
    WaitUntilIdle(*FForm);
    return TWindowParts(*FForm);
}

QStringList WindowFixture::Messages() const {
    WaitUntilIdle(*FForm);
    return FDesktop->Messages();
}

// The window goes first, so that Settle can deliver what its destruction queued. FDesktop must not
// be used afterwards.
void WindowFixture::TearDown() {
    FForm.reset();
    Settle();
}

void WindowFixture::Type(const QString& community, const QString& host, const QString& oid) {
    const TWindowParts parts = W();
    parts.cbxCommunity->setEditText(community);
    parts.cbxHost->setEditText(host);
    parts.cbxOID->setEditText(oid);
}

// Clearing also empties the edit text, so call this before Type, not after.
void WindowFixture::SetHistory(QComboBox* combo, const QStringList& entries) {
    combo->clear();
    combo->addItems(entries);
}

void WindowFixture::Settle() {
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Deferred deletes are sent explicitly because processEvents, called outside a running event
    // loop, does not deliver them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace windowtest
