// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MainWindow.h"

#include "about/AboutBox.h"
#include "about/HelpCommands.h"
#include "about/Maker.h"
#include "app/Application.h"
#include "app/CommandRunner.h"
#include "app/CoolBar.h"
#include "app/DesignedFont.h"
#include "app/FailureText.h"
#include "app/FirstPlacement.h"
#include "app/MainMenus.h"
#include "app/MibFeature.h"
#include "app/QueryOptionsDialog.h"
#include "app/QueryPanel.h"
#include "app/ResultBrowser.h"
#include "app/ResultListModel.h"
#include "app/ResultsPane.h"
#include "app/UsmPanel.h"
#include "app/TableViews.h"
#include "app/StatusLine.h"
#include "app/VersionBox.h"
#include "app/WatchWindows.h"
#include "app/WindowActions.h"
#include "core/BidiControls.h"
#include "core/Exceptions.h"
#include "mib/ObjectCatalog.h"
#include "platform/Desktop.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

// Builds the main window and joins its parts: actions call handlers here, which read the query
// panel, start a command and pass its rows to the results pane and its progress to the status
// line. One command runs at a time, a query or a version check; while its pointer is set, input is
// disabled, and its Ended signal clears the pointer and enables input again. Settings and the OID
// list are loaded when the window is shown, and settings are saved when it closes. Exceptions from
// guarded handlers end in a message box.
constexpr int GetTag = 1;
constexpr int WalkTag = 2;

QString StatusQText(const TQueryProgress& progress) {
    const std::string text = WithoutBidiControls(StatusText(progress));
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

TMainWindow::TMainWindow(QWidget* parent)
    : QMainWindow(parent), FDesktop(std::make_unique<TDesktop>()),
      FExecutablePath(QCoreApplication::applicationFilePath()) {
    InitializeResources();
    setObjectName("Form1");
    setWindowTitle(QString::fromLatin1(ProductNameText));
    setWindowIcon(ProgramIcon());
    setFont(DesignedFont());
    setProperty("HelpContext", MainHelpContext);

    // The actions come first because the results pane, the MIB feature and the menus are all given
    // some of them below.
    FActions = std::make_unique<TWindowActions>(this);
    FRunner = new TCommandRunner(this);
    // The desktop is fetched through a function at each use, so a desktop put in later by
    // SetDesktop is the one used.
    FWatch = new TWatchWindows(FSettings, [this]() -> TDesktop& { return *FDesktop; }, this);
    FTableViews = new TTableViews(this, FSettings);

    auto* client = new QWidget(this);
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const TCoolBar coolBar(client);
    FQueryPanel = new TQueryPanel(client);
    FUsmPanel = new TUsmPanel(FQueryPanel, client);
    FResultsPane = new TResultsPane(FActions->Stop, client);
    layout->addWidget(coolBar.Frame);
    layout->addWidget(FQueryPanel);
    layout->addWidget(FUsmPanel);
    layout->addWidget(FResultsPane, 1);
    setCentralWidget(client);

    FStatusBar = new TStatusLine(this);
    FStatusBar->setFixedHeight(19);
    setStatusBar(FStatusBar);

    FBrowser = new TResultBrowser(*FResultsPane, *FStatusBar, this);
    FMib = new TMibFeature(this, [this]() -> TDesktop& { return *FDesktop; }, FQueryPanel, FResultsPane,
                           FActions->Walk, FStatusBar);
    // A window whose list was freed takes the new one when it loads it again.
    connect(FMib, &TMibFeature::CatalogChanged, this, [this](auto catalog) {
        if (FCatalog) FCatalog = std::move(catalog);
    });
    // Both functions read the window's state when called, so the shortcut menu sees a command that
    // has started or a list that was freed since.
    FMenus = std::make_unique<TMainMenus>(
        this, *FActions, coolBar, *FMib, *FResultsPane, [this] { return !CommandRunning(); },
        [this] { return FCatalog.get(); });
    // Connects to the panels, the status line and the watch and table windows, so all of them must
    // exist by now.
    ConnectActions();

    setTabOrder(FResultsPane->List(), FQueryPanel->FirstInTabOrder());
    FResultsPane->List()->setFocus();

    PlaceForFirstStart(this);
}

// Both are deleted by hand because Qt deletes child objects only in the base class destructor,
// when this class's members, the settings and the desktop among them, are already gone.
TMainWindow::~TMainWindow() {
    // Every command stops and its worker is joined while the window is whole.
    delete FRunner;
    delete FWatch; // its windows use the settings and the desktop
}

void TMainWindow::SetDesktop(std::unique_ptr<TDesktop> desktop) {
    FDesktop = std::move(desktop);
}

void TMainWindow::SetVersionCheckOptions(const TVersionCheckOptions& options) {
    FVersionCheckOptions = options;
}

void TMainWindow::SetExecutablePath(const QString& path) {
    FExecutablePath = path;
}

TResultListModel& TMainWindow::ResultList() const {
    return FResultsPane->Model();
}

const std::vector<QIcon>& TMainWindow::Pictures() const {
    return FActions->Pictures;
}

// Each of the two pointers is set at a command's start and cleared in its Ended handler; both
// starts check here first, so the two are not set together.
bool TMainWindow::CommandRunning() const {
    return FQuery || FVersionCheck;
}

void TMainWindow::Connect(QAction* action, const std::function<void()>& handler) {
    // The guard matters because Qt does not support exceptions passing from a slot through its
    // event loop.
    connect(action, &QAction::triggered, this, [this, handler] { RunGuarded(handler); });
}

void TMainWindow::ConnectActions() {
    const TWindowActions& a = *FActions;
    Connect(a.About, [this] { acAboutExecute(this, *FDesktop); });
    Connect(a.Exit, [this] { close(); });
    Connect(a.Walk, [this, action = a.Walk] { StartQuery(action); });
    Connect(a.Get, [this, action = a.Get] { StartQuery(action); });
    Connect(a.Export, [this] { FResultsPane->ExportRows(FSaveDialog, *FDesktop); });
    Connect(a.Quenmark, [this] { acQuenmarkExecute(this, *FDesktop); });
    Connect(a.LoadOIDList, [this] { LoadOIDList(); });
    Connect(a.DestroyOIDList, [this] {
        FCatalog.reset();
    });
    Connect(a.SaveSettings, [this] { SaveSettings(); });
    Connect(a.LoadSettings, [this] { LoadSettings(); });
    Connect(a.Help, [this] {
        acHelpExecute(this, *FDesktop, qApp->property(HelpFileProperty).toString());
    });
    Connect(a.Copy, [this] { FResultsPane->CopySelectedRows(); });
    Connect(a.SelectAll, [this] { FResultsPane->SelectAll(); });
    Connect(a.CheckVersion, [this] { CheckVersion(); });
    Connect(a.Stop, [this] { Stop(); });
    connect(a.Find, &QAction::triggered, FResultsPane, &TResultsPane::OpenFind);
    // These row commands only prepare the query panel and then trigger the action proper, whose
    // own connection is guarded.
    connect(a.GetThisObject, &QAction::triggered, this, [this] { RunOnSelectedOID(FActions->Get); });
    connect(a.WalkFromHere, &QAction::triggered, this,
            [this] { RunOnSelectedOID(FActions->Walk); });
    connect(a.TableViewHere, &QAction::triggered, this, [this] {
        const auto table = TTableViews::TableOfRow(FResultsPane->SelectedOID(), FCatalog.get());
        // The table's OID must be in the panel before the trigger, since Table View is opened from
        // the panel. A row outside any table changes nothing.
        if (table) FQueryPanel->SetOIDText(QString::fromStdString(*table));
        if (table) FActions->TableView->trigger();
    });
    Connect(a.TableView, [this] {
        if (!FCatalog) LoadOIDList();
        FTableViews->Open(*FDesktop, *FQueryPanel, FCatalog);
    });
    connect(FQueryPanel, &TQueryPanel::GetRequested, a.Get, &QAction::trigger);
    Connect(a.Watch, [this] {
        // The agent is the one the last command was sent to, not what the panel says now: the user
        // may have typed another host since the rows were listed.
        FWatch->Watch(FListedAgent, TWatchWindows::WatchedRows(FResultsPane->Model(),
                                                               FResultsPane->SelectedRows()));
    });
    Connect(a.QueryOptions, [this] { EditQueryOptions(this, *FDesktop, FSettings); });
    Connect(a.OpenWatchList, [this] { FWatch->OpenList(FQueryPanel->Community()); });
    connect(FResultsPane, &TResultsPane::StatusMessage, FStatusBar,
            &TStatusLine::ShowText);
    connect(FUsmPanel, &TUsmPanel::StatusMessage, FStatusBar, &TStatusLine::ShowText);

    // F1 shows the help topic of the window that has the focus.
    FHelpKey = new QShortcut(QKeySequence::HelpContents, this);
    FHelpKey->setContext(Qt::WindowShortcut);
    connect(FHelpKey, &QShortcut::activated, this, [this] {
        RunGuarded([this] {
            ShowHelpContext(this, *FDesktop, qApp->property(HelpFileProperty).toString(),
                            property("HelpContext").toInt());
        });
    });
}

// ---------------------------------------------------------------------------
// Failures

void TMainWindow::HandleFailure(std::exception_ptr failure) {
    const std::optional<QString> text = FailureText(failure);
    // EAbort gives no text and so ends the action silently.
    if (!text) return;
    const auto box = PlainMessageBox(QMessageBox::Critical, QString::fromLatin1(ProductNameText),
                                     *text, QMessageBox::Ok, this);
    FDesktop->ExecDialog(*box);
}

void TMainWindow::RunGuarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (...) {
        HandleFailure(std::current_exception());
    }
}

// ---------------------------------------------------------------------------
// Show and close

void TMainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimized window is
    // restored; loading then would overwrite what the user has changed since the start.
    if (!event->spontaneous()) RunGuarded([this] {
            LoadOIDList();
            LoadSettings();
        });
}

void TMainWindow::closeEvent(QCloseEvent* event) {
    // A running command stops first, with the OID list still in place, and
    // has ended when this returns.
    if (FQuery) FQuery->StopAndWait();
    if (FVersionCheck) FVersionCheck->Stop();
    // CloseQuery frees the OID list even when the answer is to stay open, which is why the list is
    // loaded again below.
    if (CloseQuery()) {
        event->accept();
        return;
    }
    event->ignore();
    // The window lives on: give it its OID list back.
    if (!FCatalog) RunGuarded([this] { LoadOIDList(); });
}

bool TMainWindow::CloseQuery() {
    try {
        FCatalog.reset();
        SaveSettings();
    } catch (...) {
        // The user must never be kept in a window that cannot close: the
        // reason is shown, and the user decides.
        const std::optional<QString> reason = FailureText(std::current_exception());
        // EAbort while saving keeps the window open without a question.
        if (!reason) return false;
        return AskToCloseWithoutSaving(*reason);
    }
    return true;
}

bool TMainWindow::AskToCloseWithoutSaving(const QString& reason) {
    const auto box = PlainMessageBox(
        QMessageBox::Warning, QString::fromLatin1(ProductNameText),
        reason + "\n\nThe settings could not be saved. Close without saving them?",
        QMessageBox::Yes | QMessageBox::No, this);
    // Enter, or any answer other than Yes, keeps the window open.
    box->setDefaultButton(QMessageBox::No);
    return FDesktop->ExecDialog(*box) == QMessageBox::Yes;
}

void TMainWindow::LoadOIDList() {
    FCatalog = FMib->Catalog();
}

void TMainWindow::LoadSettings() {
    ::LoadSettings(FSettings, this, FResultsPane->Columns(), FExecutablePath,
                   FQueryPanel->VersionBox());
    // The panels are handed their parts only after the settings have been read; SaveSettings goes
    // the other way and collects from them before it writes.
    FUsmPanel->SetHostSettings(FSettings.UsmHosts());
    FMib->ApplySettings(FSettings.MibSettings());
}

void TMainWindow::SaveSettings() {
    // What the panels and table windows hold must be gathered into FSettings first, or the write
    // below would store the values from the last load or save.
    FSettings.SetUsmHosts(FUsmPanel->HostSettings());
    FTableViews->KeepPlaces();
    FSettings.SetMibSettings(FMib->Settings());
    ::SaveSettings(FSettings, this, FResultsPane->Columns(), FExecutablePath,
                   FQueryPanel->VersionBox());
}

// ---------------------------------------------------------------------------
// Commands

void TMainWindow::SetCommandRunning(bool running) {
    // Exit stays enabled during a command, because closing the window stops the command by itself.
    for (QAction* action : FActions->All)
        if (action != FActions->Exit) action->setEnabled(!running);
    // Set after the loop, so that Stop ends up opposite to the other actions. The find bar also
    // reads this state to decide whether Esc is its own.
    FActions->Stop->setEnabled(running);
    FHelpKey->setEnabled(!running);
    FQueryPanel->SetInputEnabled(!running);
    FUsmPanel->SetInputEnabled(!running);
    FBrowser->SetCommandRunning(running);
    if (running)
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
}

void TMainWindow::CheckVersion() {
    if (CommandRunning()) return;
    FVersionCheck = new TVersionCheck(this, *FDesktop, FVersionCheckOptions, this);
    // Connected, and the window marked as running, before Start: an end reported from within Start
    // would otherwise be missed or leave the input disabled.
    connect(FVersionCheck, &TVersionCheck::Ended, this, [this] {
        if (FVersionCheck->Stopped())
            FStatusBar->ShowText("Check Version stopped");
        else
            FStatusBar->ClearText();
        // The check is still sending its signal here, so it is deleted later, from the event loop.
        // Its Stopped state has been read by then.
        FVersionCheck->deleteLater();
        FVersionCheck = nullptr;
        SetCommandRunning(false);
    });
    SetCommandRunning(true);
    FStatusBar->ShowText("Checking the version");
    FVersionCheck->Start();
}

void TMainWindow::Stop() {
    // This only asks for the end; the pointers are cleared and input comes back when Ended
    // arrives.
    if (FQuery) FQuery->Stop();
    if (FVersionCheck) FVersionCheck->Stop();
}

void TMainWindow::RunOnSelectedOID(QAction* command) {
    const std::optional<std::string> oid = FResultsPane->SelectedOID();
    if (!oid) return;
    FQueryPanel->SetOIDText(
        QString::fromLocal8Bit(oid->data(), static_cast<qsizetype>(oid->size())));
    // Goes the same way as the menu or button, so StartQuery reads the OID just put into the
    // panel. A disabled action ignores the trigger.
    command->trigger();
}

void TMainWindow::StartQuery(QObject* sender) {
    if (CommandRunning()) return;
    // The name lookup below dereferences the list, which the user may have freed.
    if (!FCatalog) LoadOIDList();
    auto* action = qobject_cast<QAction*>(sender);
    if (!action) throw EComponentError("Invalid class parameter");
    // An action without the property gives 0, which is neither 1 (Get) nor 2 (Walk), and nothing
    // is sent.
    const int tag = action->property("Tag").toInt();
    if (tag != GetTag && tag != WalkTag) return;

    TCommandRequest request;
    request.Command = tag == WalkTag ? TQueryCommand::Walk : TQueryCommand::Get;
    request.Community = FQueryPanel->Community();
    request.Host = FQueryPanel->Host();
    // A host text or a name that is refused sends nothing, so the list and
    // the status of the last command stay as they were.
    CheckHostText(request.Host);
    request.Oid = FQueryPanel->RequestedOID(request.Command, *FCatalog);
    request.Version = FQueryPanel->Version();
    if (request.Version == TSnmpVersion::V3) request.Credentials = FUsmPanel->Credentials();
    request.Options = CommandOptions(FSettings.QueryOptions());
    // Recorded only once host, OID and credentials have been accepted: a refused command throws
    // earlier, and the rows still listed keep the agent they came from.
    FListedAgent = {request.Host, WatchAgentPort, VersionRow(request.Version).WireNumber,
                    request.Community};
    // From here on the last command's display is given up, so whatever may refuse the input
    // belongs above this line.
    FBrowser->Leave();
    FStatusBar->ClearText();
    FQuery = FRunner->Start(request, FCatalog);
    connect(FQuery, &TRunningCommand::RowsArrived, FResultsPane,
            [this](TResultRows rows) { FResultsPane->AppendRows(std::move(rows)); });
    connect(FQuery, &TRunningCommand::ProgressChanged, this, &TMainWindow::ShowStatus);
    connect(FQuery, &TRunningCommand::Ended, this, &TMainWindow::QueryEnded);
    SetCommandRunning(true);
}

void TMainWindow::ShowStatus(const TQueryProgress& progress) {
    FStatusBar->ShowText(StatusQText(progress));
}

void TMainWindow::QueryEnded(const TCommandOutcome& outcome) {
    ShowStatus(outcome.Progress);
    FBrowser->Record();
    // FQuery is the sender of this signal and must outlive the call, so its deletion waits for the
    // event loop. The pointer is cleared at once, or CommandRunning would go on refusing new
    // commands.
    FQuery->deleteLater();
    FQuery = nullptr;
    SetCommandRunning(false);
    // The failure box comes last because it waits for the user: by then the command is over and
    // the window's state is settled.
    if (outcome.Failure)
        HandleFailure(outcome.Failure);
    else if (outcome.Answered) {
        // Input was disabled during the run, so the panel still holds the version and host that
        // were sent. Texts are remembered only for a command that was answered without a failure.
        if (FQueryPanel->Version() == TSnmpVersion::V3) FUsmPanel->CommandAnswered(FQueryPanel->Host());
        FQueryPanel->RememberTexts();
    }
}
