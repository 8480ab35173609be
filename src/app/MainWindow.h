// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window: the shell that holds the query panel, the results pane,
// the menus, the tool bar and the status bar, and runs the commands. Get and
// Walk run off the GUI thread through the command runner; while one of this
// window's commands runs, only Stop, Exit, the close box and reading the list
// act in it. Tests reach its widgets by their object names.

#include "about/VersionCheck.h"
#include "app/QueryDriver.h"
#include "app/SaveDialog.h"
#include "app/WatchWindows.h"
#include "io/Settings.h"
#include "mib/OidList.h"

#include <QMainWindow>
#include <exception>
#include <functional>
#include <memory>

class QShortcut;
class TCommandRunner;
class TMainMenus;
class TMibFeature;
class TDesktop;
class TOIDNameIndex;
class TQueryPanel;
class TResultBrowser;
class TResultListModel;
class TResultsPane;
class TTableViews;
class TRunningCommand;
class TUsmPanel;
class TStatusLine;
class TVersionCheck;
struct TCommandOutcome;
struct TWindowActions;

class TMainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit TMainWindow(QWidget* parent = nullptr);
    ~TMainWindow() override;

    // Shows every modal dialog of the window and opens addresses; tests put
    // a recorder here, so that no test waits on a box nobody closes.
    TDesktop& Desktop() const { return *FDesktop; }
    void SetDesktop(std::unique_ptr<TDesktop> desktop);
    // Where Check Version asks; tests point it at a server of their own.
    void SetVersionCheckOptions(const TVersionCheckOptions& options);
    // The executable the settings file belongs beside; tests point it into a
    // folder of their own.
    void SetExecutablePath(const QString& path);
    const TSaveDialog& SaveDialog() const { return FSaveDialog; }

    TResultListModel& ResultList() const;
    const std::vector<QIcon>& Pictures() const;
    // The OID list: present from the first show until a close is allowed.
    const TObjectCatalog* Catalog() const { return FCatalog.get(); }
    // True while a command of this window runs (Get, Walk, Check Version).
    bool CommandRunning() const;
    // The loaded MIB modules' menus, panes and loads.
    TMibFeature& Mib() const { return *FMib; }

    // The one place that shows what a command failed with: nothing for
    // EAbort, otherwise a message box titled after the program with the
    // error icon, an OK button and the message with the full stop rule.
    void RunGuarded(const std::function<void()>& handler);
    void HandleFailure(std::exception_ptr failure);

    // Get and Walk; sender: the action that asks, whose Tag says which.
    void StartQuery(QObject* sender);
    // The Watch windows, one per agent, that Watch adds rows to.
    TWatchWindows& WatchWindows() const { return *FWatch; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void ConnectActions();
    void Connect(QAction* action, const std::function<void()>& handler);

    bool CloseQuery();
    // Asked when the settings could not be saved at a close: true closes.
    bool AskToCloseWithoutSaving(const QString& reason);
    void LoadOIDList();
    void LoadSettings();
    void SaveSettings();
    void CheckVersion();
    void Stop();
    void RunOnSelectedOID(QAction* command);

    // While a command runs, its other commands and the boxes are disabled.
    void SetCommandRunning(bool running);
    void QueryEnded(const TCommandOutcome& outcome);
    void ShowStatus(const TQueryProgress& progress);

    std::unique_ptr<TDesktop> FDesktop;
    TVersionCheckOptions FVersionCheckOptions;
    QString FExecutablePath;
    TSettingsDocument FSettings;
    TSaveDialog FSaveDialog;
    std::shared_ptr<const TObjectCatalog> FCatalog;

    std::unique_ptr<TWindowActions> FActions;
    std::unique_ptr<TMainMenus> FMenus;
    QShortcut* FHelpKey = nullptr;
    TQueryPanel* FQueryPanel = nullptr;
    TUsmPanel* FUsmPanel = nullptr;
    TResultsPane* FResultsPane = nullptr;
    TStatusLine* FStatusBar = nullptr;
    TResultBrowser* FBrowser = nullptr;

    TCommandRunner* FRunner = nullptr;
    TMibFeature* FMib = nullptr;
    TRunningCommand* FQuery = nullptr;       // the running Get or Walk
    TVersionCheck* FVersionCheck = nullptr;  // the running Check Version
    TWatchWindows* FWatch = nullptr;
    TWatchAgent FListedAgent; // the agent the listed rows came from
    TTableViews* FTableViews = nullptr;
};
