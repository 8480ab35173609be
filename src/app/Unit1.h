// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window: the query boxes, the result list and every command of the
// program. Its components are public members named as in the settings file
// (objectName), so the settings, export and About code and the tests reach
// them by name the way the form's own handlers do.

#include "about/VersionCheck.h"
#include "app/SaveDialog.h"
#include "core/ResultRow.h"
#include "io/Settings.h"
#include "mib/ObjectCatalog.h"
#include "snmp/SnmpClient.h"

#include <QMainWindow>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QStatusBar;
class QToolBar;
class QTreeView;
class TDesktop;
class TFindBar;
class TResultListModel;
class TVersionBox;

class TForm1 : public QMainWindow {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // Controls, top to bottom.
    QWidget* CoolBar1 = nullptr;
    QToolBar* ToolBar1 = nullptr; // the main menu as caption buttons
    QToolBar* ToolBar2 = nullptr; // picture buttons
    QWidget* Panel1 = nullptr;
    QLabel* lblCommunity = nullptr;
    QLabel* lblHost = nullptr;
    QLabel* lblOID = nullptr;
    QComboBox* cbxHost = nullptr;
    QComboBox* cbxCommunity = nullptr;
    QComboBox* cbxOID = nullptr;
    // Beyond the designed panel: the SNMP version of the next command, under
    // the OID box; kept in the settings file as the Version setting.
    QLabel* lblVersion = nullptr;
    TVersionBox* cbxVersion = nullptr;
    QTreeView* ListView1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;

    // Menus: MainMenu1 holds the "SNMP" and "Help" menus in this order.
    std::vector<QMenu*> MainMenu1;
    QMenu* PopupMenu1 = nullptr;

    // The pictures, indexes 0 to 10, and the actions in list order.
    std::vector<QIcon> ImageList1;
    std::vector<QAction*> ActionList1;
    QAction* acAbout = nullptr;
    QAction* acExit = nullptr;
    QAction* acWalk = nullptr;
    QAction* acGet = nullptr;
    QAction* acExport = nullptr;
    QAction* acQuenmark = nullptr;
    QAction* acLoadOIDList = nullptr;
    QAction* acDestroyOIDList = nullptr;
    QAction* acSaveSettings = nullptr;
    QAction* acLoadSettings = nullptr;
    QAction* acHelp = nullptr;
    QAction* acCopy = nullptr;
    QAction* acSelectAll = nullptr;
    QAction* acCheckVersion = nullptr;
    QAction* acStop = nullptr; // enabled only while a command runs

    // Beyond the designed window, what a desktop user expects of it
    // (Unit1Desktop.cpp): the find bar under the list (Ctrl+F), and two
    // shortcut-menu commands that run Get or Walk on the selected row's OID.
    TFindBar* FindBar1 = nullptr;
    QAction* acFind = nullptr;
    QAction* acGetThisObject = nullptr;
    QAction* acWalkFromHere = nullptr;

    TSnmpClient SnmpClient1;
    TSettingsDocument XMLDocument1;
    TSaveDialog SaveDialog1;

    // Shows every modal dialog of the window and opens addresses; tests put a
    // recorder here, so that no test waits on a box nobody closes.
    std::unique_ptr<TDesktop> Desktop;
    // Where Check Version asks; tests point it at a server of their own.
    TVersionCheckOptions VersionCheckOptions;
    // The executable the settings file belongs beside; tests point it into a
    // folder of their own.
    QString ExecutablePath;

    // The rows behind ListView1.
    TResultListModel& ResultList() const { return *FResultList; }
    // The OID list: present from the first show until a close is allowed.
    const TObjectCatalog* OIDList() const { return FOIDList.get(); }
    // True while a command waits on the network (Get, Walk, Check Version).
    bool CommandRunning() const { return FCommandRunning; }

    // The one place that catches what a handler throws: nothing for EAbort,
    // otherwise a message box titled after the program with the error icon,
    // an OK button and the message with the full stop rule applied.
    void RunGuarded(const std::function<void()>& handler);
    void HandleFailure(std::exception_ptr failure);
    // The text a failure shows; none for EAbort.
    static std::optional<QString> FailureText(std::exception_ptr failure);
    // A full stop is added when the last octet sorts after ".".
    static std::string WithFullStop(std::string message);

    // Handlers.
    void FormShow(QObject* Sender);
    void FormCloseQuery(QObject* Sender, bool& CanClose);
    void cbxOIDKeyDown(QObject* Sender, int Key);
    void acGetExecute(QObject* Sender);
    void acWalkExecute(QObject* Sender);
    void UpdateHistory(QComboBox* Combo);
    void acExitExecute(QObject* Sender);
    void acSelectAllExecute(QObject* Sender);
    void acLoadOIDListExecute(QObject* Sender);
    void acDestroyOIDListExecute(QObject* Sender);
    void acLoadSettingsExecute(QObject* Sender);
    void acSaveSettingsExecute(QObject* Sender);
    void acExportExecute(QObject* Sender);
    void acCopyExecute(QObject* Sender);
    void acAboutExecute(QObject* Sender);
    void acHelpExecute(QObject* Sender);
    void acQuenmarkExecute(QObject* Sender);
    void acCheckVersionExecute(QObject* Sender);
    void acStopExecute(QObject* Sender);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class TCommandScope;
    class TCommandView;

    void CreateActions();
    QAction* AddAction(const char* name, const QString& caption, const QString& hint,
                       int imageIndex, const QKeySequence& shortcut);
    void ConnectAction(QAction* action, void (TForm1::*handler)(QObject*));
    void CreateCoolBar(QWidget* parent);
    void CreatePanel(QWidget* parent);
    QComboBox* CreateCombo(QWidget* parent, const char* name, const QString& text, int left,
                           int top);
    static void FitBeside(QLabel* label, const QWidget* box);
    void CreateListView(QWidget* parent);
    void CreateMenus();
    void ShowPopupMenu(const QPoint& position);

    // While a command runs: the rows received so far listed, the status
    // shown, the window painted and the input that may stop it taken.
    void ShowCommandProgress(const QString& status);
    // Moves the rows waiting in FPendingRows to the list, keeping the newest
    // in view unless the user has scrolled away from it.
    void ListPendingRows();
    // Unit1Desktop.cpp.
    void CreateDesktopConventions();
    void CreateMenuKeys();
    void OpenMainMenu(int index);
    bool MainMenuKey(QMenu* menu, const QKeyEvent* event);
    void ShowPopupMenuAtCurrentRow();
    void RunOnSelectedOID(QAction* command);
    int SelectedRow() const;
    void SortByColumn(int column);
    // The OID the box's text names: an OID as typed, or a name of the OID
    // list turned into its OID; a text that is neither raises.
    std::string RequestedOID() const;
    // How an export ended: written, refused for its extension, or failed
    // with a box that tells why.
    enum class TExportOutcome { Written, UnknownExtension, Failed };
    // What the status bar says of an export to fileName.
    void ReportExport(const QString& fileName, size_t rowCount, TExportOutcome outcome);

    // Asked when the settings could not be saved at a close: true closes.
    bool AskToCloseWithoutSaving(const QString& reason);

    void ClearResultList();
    bool IsDroppedDown(const QComboBox* combo) const;
    bool IsWindowShortcut(const QKeyEvent* event) const;

    TResultListModel* FResultList = nullptr;
    std::shared_ptr<const TObjectCatalog> FOIDList;
    TResultRows FPendingRows; // rows of the running command not yet listed
    bool FCommandRunning = false;
    std::function<void()> FStopCommand; // stops the running command
    bool FCloseAfterCommand = false;    // the window was closed meanwhile
};
