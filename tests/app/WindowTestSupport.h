// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the window tests share: a window started the way main() starts it,
// with its dialogs recorded instead of shown and its settings file in a
// folder of the test's own, its widgets found by their object names, and a
// small agent over a fixed table of objects.

#include "app/MainWindow.h"
#include "support/FakeAgent.h"
#include "support/RecordingDesktop.h"
#include "support/SnmpPackets.h"
#include "support/TableAgent.h"

#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QToolBar;
class QTreeView;
class TFindBar;
class TStatusLine;
class TVersionBox;

namespace windowtest {

// The window's parts, each found by its object name (a missing one fails
// the test that asks).
struct TWindowParts {
    explicit TWindowParts(const TMainWindow& window);

    QWidget* CoolBar1;
    QToolBar* ToolBar1;
    QToolBar* ToolBar2;
    QWidget* Panel1;
    QLabel* lblCommunity;
    QLabel* lblHost;
    QLabel* lblOID;
    QLabel* lblVersion;
    QComboBox* cbxHost;
    QComboBox* cbxCommunity;
    QComboBox* cbxOID;
    TVersionBox* cbxVersion;
    QTreeView* ListView1;
    TStatusLine* StatusBar1;
    TFindBar* FindBar1;
    std::vector<QMenu*> MainMenu1; // "SNMP", "Help"
    QMenu* PopupMenu1;
    std::vector<QAction*> ActionList1;
    QAction* acAbout;
    QAction* acExit;
    QAction* acWalk;
    QAction* acGet;
    QAction* acExport;
    QAction* acQuenmark;
    QAction* acLoadOIDList;
    QAction* acDestroyOIDList;
    QAction* acSaveSettings;
    QAction* acLoadSettings;
    QAction* acHelp;
    QAction* acCopy;
    QAction* acSelectAll;
    QAction* acCheckVersion;
    QAction* acStop;
    QAction* acFind;
    QAction* acGetThisObject;
    QAction* acWalkFromHere;
};

// Lets the window's running command end (up to timeoutMs), events flowing.
void WaitUntilIdle(const TMainWindow& window, int timeoutMs = 30000);

// The display texts of every row of ListView1, column by column, once the
// running command has ended.
std::vector<std::vector<std::string>> ShownRows(const TMainWindow& window);
// The OID column of ListView1.
std::vector<std::string> ShownOIDs(const TMainWindow& window);
QStringList Items(const QComboBox* combo);

class WindowFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts a window on the test's settings folder, as main() starts it;
    // SetUp opens the first.
    void OpenWindow();
    // The window's parts once its running command has ended: what a test
    // sees after the command it started.
    TWindowParts W() const;
    // The window's parts as they are, while a command may run.
    TWindowParts Now() const { return TWindowParts(*FForm); }
    // Types the three texts into the boxes.
    void Type(const QString& community, const QString& host, const QString& oid);
    // Gives the window a history of entries, most recent first.
    static void SetHistory(QComboBox* combo, const QStringList& entries);
    // Lets queued work (timers, held requests, deferred deletes) run.
    static void Settle();
    // The texts of the message boxes the window showed, in order.
    QStringList Messages() const;

    QTemporaryDir FFolder;
    std::unique_ptr<TMainWindow> FForm;
    TRecordingDesktop* FDesktop = nullptr; // the window's own, recording
};

} // namespace windowtest
