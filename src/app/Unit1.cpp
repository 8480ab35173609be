// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Unit1.h"

#include "about/AboutBox.h"
#include "about/HelpCommands.h"
#include "about/Maker.h"
#include "app/Application.h"
#include "app/CommandInputGuard.h"
#include "app/HistoryComboBox.h"
#include "app/QueryDriver.h"
#include "app/ResultListModel.h"
#include "app/VersionBox.h"
#include "core/Exceptions.h"
#include "io/ExportWriters.h"
#include "platform/Desktop.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QFile>
#include <QFontInfo>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <optional>
#include <utility>

namespace {

// Compared only in cbxOIDKeyDown. The event filter turns Qt's own Delete key into this value
// before it calls that handler.
constexpr int VirtualKeyDelete = 46;
// Tags kept as the "Tag" property of acGet and acWalk, which share one handler. A property that
// was never set reads as 0, so neither tag may be 0: an action without a tag would then pass for a
// command.
constexpr int GetTag = 1;
constexpr int WalkTag = 2;
// The least room between a label and the box it names.
constexpr int LabelGap = 2;

// A result list column: its heading, also handed to the list model, and its starting width in
// pixels.
struct TColumn {
    const char* Caption;
    int Width;
};
// The order counts: the captions go to the model and the widths to the header sections by the same
// index, so a new column is added here once for both.
constexpr TColumn Columns[] = {
    {"MIB", 75}, {"Name", 75}, {"OID", 150}, {"Type", 100}, {"Value", 125}};

// The pictures, each 16 by 16 pixels.
constexpr const char* PictureFiles[] = {
    ":/icons/0-export.png",        ":/icons/1-exit.png",  ":/icons/2-get.png",
    ":/icons/3-walk.png",          ":/icons/4-about.png", ":/icons/5-web-site.png",
    ":/icons/6-help.png",          ":/icons/7-copy.png",  ":/icons/8-select-all.png",
    ":/icons/9-check-version.png", ":/icons/10-stop.png"};

// Takes the edit text, not the selected history entry, so a value typed but never listed is used
// too. The result is in the local 8-bit encoding, the same one StatusQText decodes on the way
// back.
std::string TypedText(const QComboBox* combo) {
    return combo->currentText().toLocal8Bit().toStdString();
}

// The history lists draw their entries at a fixed height.
class TFixedHeightDelegate : public QStyledItemDelegate {
public:
    TFixedHeightDelegate(int height, QObject* parent)
        : QStyledItemDelegate(parent), FHeight(height) {}
    // The width still comes from the base class, so only the height is forced.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), FHeight};
    }

private:
    int FHeight;
};

// Runs a cleanup when the scope is left, whether normally or by a failure.
template <typename F> class TFinally {
public:
    // Keep the object in a named local: a temporary would run the cleanup at the end of its own
    // statement.
    explicit TFinally(F cleanup) : FCleanup(std::move(cleanup)) {}
    // Destructors are noexcept by default, so an exception that leaves the cleanup ends the
    // program.
    ~TFinally() { FCleanup(); }
    // A copy would run the same cleanup a second time.
    TFinally(const TFinally&) = delete;
    TFinally& operator=(const TFinally&) = delete;

private:
    F FCleanup;
};

std::vector<std::string> ColumnCaptions() {
    std::vector<std::string> captions;
    for (const TColumn& column : Columns)
        captions.emplace_back(column.Caption);
    return captions;
}

// The size is in pixels because the panel's boxes and labels are placed at pixel positions; a size
// in points would grow with the screen's resolution while the positions stayed. QFontInfo tells
// the family really found, which differs from the requested one when Tahoma is not installed.
QFont DesignedFont() {
    QFont font("Tahoma");
    font.setPixelSize(13);
    // Tahoma's stand-ins on Linux run wider; narrowed, the labels keep within
    // the room the designed positions leave them.
    if (QFontInfo(font).family() != font.family()) font.setStretch(QFont::SemiCondensed);
    return font;
}

QString StatusQText(const TQueryProgress& progress) {
    const std::string text = StatusText(progress);
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

// Marks a command (Get, Walk, Check Version) as running: Stop is enabled and
// stops it, the commands that cannot run beside it are disabled, and input
// other than what may stop it is dropped. A close asked for meanwhile stopped
// the command; it goes on once the command has ended.
class TForm1::TCommandScope {
public:
    // The stop callback may refer to locals of the calling handler, so those must be declared
    // before the scope: they are then destroyed after it, when the callback is already gone.
    TCommandScope(TForm1& form, std::function<void()> stop)
        : FForm(form), FGuard(&form, form.Panel1) {
        FForm.FCommandRunning = true;
        FForm.FStopCommand = std::move(stop);
        EnableCommands(false);
    }
    // The close is posted with a zero timer rather than called here, because the command's handler
    // is still on the stack. When the timer fires, FCommandRunning is false and closeEvent takes
    // its normal path. FGuard is destroyed after this body, so input is still filtered while the
    // flags are reset.
    ~TCommandScope() {
        EnableCommands(true);
        FForm.FStopCommand = nullptr;
        FForm.FCommandRunning = false;
        if (FForm.FCloseAfterCommand) {
            FForm.FCloseAfterCommand = false;
            QTimer::singleShot(0, &FForm, &QWidget::close);
        }
    }
    TCommandScope(const TCommandScope&) = delete;
    TCommandScope& operator=(const TCommandScope&) = delete;

private:
    // Only the commands that wait on the network are greyed out. Copy, Export and the others stay
    // enabled in looks, but ConnectAction drops their requests while a command runs.
    void EnableCommands(bool idle) {
        for (QAction* command : {FForm.acGet, FForm.acWalk, FForm.acCheckVersion})
            command->setEnabled(idle);
        FForm.acStop->setEnabled(!idle);
    }

    TForm1& FForm;
    TCommandInputGuard FGuard;
};

// Shows a Get or Walk as it runs: the status a few times a second, the rows
// as they arrive, and the outcome when it ends.
class TForm1::TCommandView : public TQueryObserver {
public:
    explicit TCommandView(TForm1& form) : FForm(form) {}

    // Rows are listed before the status is shown, because ShowCommandProgress also processes
    // events and so paints both together. A Stop click is handled inside that call, which means
    // the driver can be asked to stop while it is still reporting progress.
    void Progress(const TQueryProgress& progress) override {
        // Listing rows costs the view a new layout of the whole list, so rows
        // are listed less often than the window paints.
        const auto now = std::chrono::steady_clock::now();
        if (now - FLastListing >= ListingInterval) {
            FLastListing = now;
            FForm.ListPendingRows();
        }
        FForm.ShowCommandProgress(StatusQText(progress));
    }
    // Lists without looking at the interval, so rows that arrived less than 75 ms after the last
    // listing are not left waiting.
    void Finished(const TQueryProgress& progress) override {
        FForm.ListPendingRows();
        FForm.StatusBar1->showMessage(StatusQText(progress));
    }

private:
    // With progress every 25 ms, rows are on screen within 100 ms of their
    // arrival.
    static constexpr std::chrono::milliseconds ListingInterval{75};

    TForm1& FForm;
    // Starts at the moment the view is made, so the first listing comes at least 75 ms into the
    // command. The steady clock keeps the interval right when the system time is changed.
    std::chrono::steady_clock::time_point FLastListing = std::chrono::steady_clock::now();
};

// The order of the steps matters: the pictures must be loaded before CreateActions, which takes
// icons from ImageList1 by index, and the actions and tool bars must exist before CreateMenus
// fills the menus and bars with them.
TForm1::TForm1(QWidget* parent) : QMainWindow(parent), Desktop(std::make_unique<TDesktop>()) {
    InitializeResources();
    setObjectName("Form1");
    setWindowTitle(QString::fromLatin1(ProductNameText));
    setWindowIcon(ProgramIcon());
    setFont(DesignedFont());
    setProperty("HelpContext", MainHelpContext);

    for (const char* file : PictureFiles)
        ImageList1.push_back(DeferredIcon({{QString::fromLatin1(file), QSize(16, 16)}}));
    CreateActions();

    auto* client = new QWidget(this);
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    CreateCoolBar(client);
    CreatePanel(client);
    CreateListView(client);
    layout->addWidget(CoolBar1);
    layout->addWidget(Panel1);
    // The stretch factor of 1 gives the list all the height left over; the two frames above it
    // have fixed heights.
    layout->addWidget(ListView1, 1);
    setCentralWidget(client);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName("StatusBar1");
    StatusBar1->setFixedHeight(19);
    setStatusBar(StatusBar1);

    CreateMenus();
    CreateDesktopConventions();

    SnmpClient1.ReceiveTimeout = 5000;
    SnmpClient1.SetCommunity("tarnel");
    ExecutablePath = QCoreApplication::applicationFilePath();

    // Without these calls Tab would follow the order of creation, which puts the host box before
    // the community box. The chain is list, community, host, OID, version.
    setTabOrder(ListView1, cbxCommunity);
    setTabOrder(cbxCommunity, cbxHost);
    setTabOrder(cbxHost, cbxOID);
    setTabOrder(cbxOID, cbxVersion);
    ListView1->setFocus();

    resize(562, 263);
    move(0, 0);
}

// Defined in this file because deleting the TDesktop held by the unique_ptr needs its complete
// type, which is included here.
TForm1::~TForm1() = default;

// Makes an action owned by the form and records it in ActionList1, which IsWindowShortcut
// searches. An imageIndex of -1 means no picture; any other value must be a position in
// ImageList1, as the index is not checked. With an empty hint the tool tip is left to Qt, which
// derives it from the caption.
QAction* TForm1::AddAction(const char* name, const QString& caption, const QString& hint,
                           int imageIndex, const QKeySequence& shortcut) {
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    if (!hint.isEmpty()) action->setToolTip(hint);
    if (imageIndex >= 0) action->setIcon(ImageList1[static_cast<size_t>(imageIndex)]);
    action->setProperty("ImageIndex", imageIndex);
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
    ActionList1.push_back(action);
    addAction(action); // shortcuts work wherever the focus is in the window
    return action;
}

// Routes an action to its handler with the action itself as Sender, which is how acGetExecute
// finds the tag. The running check happens when the action fires, not when it is connected, and
// RunGuarded shows any failure of the handler.
void TForm1::ConnectAction(QAction* action, void (TForm1::*handler)(QObject*)) {
    connect(action, &QAction::triggered, this, [this, action, handler] {
        // While a command runs only Stop and Exit act; any other request is
        // dropped, not held for later.
        if (FCommandRunning && action != acStop && action != acExit) return;
        RunGuarded([this, action, handler] { (this->*handler)(action); });
    });
}

// The numbers are positions in PictureFiles, so inserting a picture in the middle shifts those
// after it. The four actions without a picture, for the OID list and the settings, have no
// shortcut and are put in no menu or tool bar by CreateMenus; the form calls their handlers itself
// when it is shown and closed.
void TForm1::CreateActions() {
    acAbout = AddAction("acAbout", "&About...", "About", 4, {});
    acExit = AddAction("acExit", "E&xit", "Exit", 1, QKeySequence(Qt::ALT | Qt::Key_X));
    acWalk = AddAction("acWalk", "&Walk", "Walk", 3, QKeySequence(Qt::CTRL | Qt::Key_W));
    acGet = AddAction("acGet", "&Get", "Get", 2, QKeySequence(Qt::CTRL | Qt::Key_G));
    acExport = AddAction("acExport", "&Export", "Export", 0, {});
    acQuenmark = AddAction("acQuenmark", QString::fromUtf8(QuenmarkCaption), {}, 5, {});
    acLoadOIDList = AddAction("acLoadOIDList", "acLoadOIDList", {}, -1, {});
    acDestroyOIDList = AddAction("acDestroyOIDList", "acDestroyOIDList", {}, -1, {});
    acSaveSettings = AddAction("acSaveSettings", "acSaveSettings", {}, -1, {});
    acLoadSettings = AddAction("acLoadSettings", "acLoadSettings", {}, -1, {});
    acHelp = AddAction("acHelp", "Tolvane Help", {}, 6, {});
    acCopy = AddAction("acCopy", "Copy", "Copy", 7, QKeySequence(Qt::CTRL | Qt::Key_C));
    acSelectAll =
        AddAction("acSelectAll", "Select All", "Select All", 8, QKeySequence(Qt::CTRL | Qt::Key_A));
    acCheckVersion = AddAction("acCheckVersion", "Check Version", "Check Version", 9, {});
    acStop = AddAction("acStop", "&Stop", "Stop", 10, QKeySequence(Qt::Key_Escape));
    // Disabled until a TCommandScope enables it. A disabled action does not fire on its shortcut,
    // so Escape stops nothing while the window is idle.
    acStop->setEnabled(false);

    acGet->setProperty("Tag", GetTag);
    acWalk->setProperty("Tag", WalkTag);

    ConnectAction(acAbout, &TForm1::acAboutExecute);
    ConnectAction(acExit, &TForm1::acExitExecute);
    ConnectAction(acWalk, &TForm1::acWalkExecute);
    ConnectAction(acGet, &TForm1::acGetExecute);
    ConnectAction(acExport, &TForm1::acExportExecute);
    ConnectAction(acQuenmark, &TForm1::acQuenmarkExecute);
    ConnectAction(acLoadOIDList, &TForm1::acLoadOIDListExecute);
    ConnectAction(acDestroyOIDList, &TForm1::acDestroyOIDListExecute);
    ConnectAction(acSaveSettings, &TForm1::acSaveSettingsExecute);
    ConnectAction(acLoadSettings, &TForm1::acLoadSettingsExecute);
    ConnectAction(acHelp, &TForm1::acHelpExecute);
    ConnectAction(acCopy, &TForm1::acCopyExecute);
    ConnectAction(acSelectAll, &TForm1::acSelectAllExecute);
    ConnectAction(acCheckVersion, &TForm1::acCheckVersionExecute);
    ConnectAction(acStop, &TForm1::acStopExecute);
}

// Builds two empty tool bars, one above the other: CreateMenus puts the menus on the first as text
// and the commands on the second as icons. Their width of 558 is the window's starting width of
// 562 less the margins of 2 on either side.
void TForm1::CreateCoolBar(QWidget* parent) {
    CoolBar1 = new QFrame(parent);
    CoolBar1->setObjectName("CoolBar1");
    CoolBar1->setFixedHeight(56);
    auto* bands = new QVBoxLayout(CoolBar1);
    bands->setContentsMargins(2, 2, 2, 2);
    bands->setSpacing(2);

    ToolBar1 = new QToolBar(CoolBar1);
    ToolBar1->setObjectName("ToolBar1");
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ToolBar1->setMovable(false);
    ToolBar1->setFixedWidth(558);
    bands->addWidget(ToolBar1);

    ToolBar2 = new QToolBar(CoolBar1);
    ToolBar2->setObjectName("ToolBar2");
    ToolBar2->setToolButtonStyle(Qt::ToolButtonIconOnly);
    ToolBar2->setIconSize(QSize(16, 16));
    ToolBar2->setMovable(false);
    ToolBar2->setFixedWidth(558);
    bands->addWidget(ToolBar2);
}

// The boxes and labels stand at fixed positions, without a layout. The rows start at 8 and 40, and
// each label is 4 pixels lower than its box.
void TForm1::CreatePanel(QWidget* parent) {
    Panel1 = new QFrame(parent);
    Panel1->setObjectName("Panel1");
    Panel1->setFixedHeight(73);

    // The boxes are created in this order: the settings file keeps their
    // histories in the window's component order.
    cbxHost = CreateCombo(Panel1, "cbxHost", "127.0.0.1", 80, 40);
    cbxCommunity = CreateCombo(Panel1, "cbxCommunity", "tarnel", 80, 8);
    cbxOID = CreateCombo(Panel1, "cbxOID", "1.3.6.1.2.1.1.1.0", 320, 8);

    // The box must already have its position, because FitBeside measures the room from it. The
    // buddy makes the letter after "&" move the focus to the box with Alt.
    const auto addLabel = [this](const char* name, const QString& text, int left, int top,
                                 QComboBox* box) {
        auto* label = new QLabel(text, Panel1);
        label->setObjectName(name);
        label->move(left, top);
        label->setBuddy(box);
        FitBeside(label, box);
        return label;
    };
    lblCommunity = addLabel("lblCommunity", "&Community:", 8, 12, cbxCommunity);
    // Alt+H focusing the host box is our choice; the label names no box of
    // its own otherwise and would show its "&".
    lblHost = addLabel("lblHost", "&Host:", 8, 44, cbxHost);
    lblOID = addLabel("lblOID", "&OID:", 248, 12, cbxOID);

    // Made after the history boxes, so their order in the settings file stays.
    cbxVersion = new TVersionBox(Panel1);
    cbxVersion->setObjectName("cbxVersion");
    cbxVersion->setGeometry(320, 40, 57, 24);
    lblVersion = addLabel("lblVersion", "&Version:", 248, 44, cbxVersion);
}

// With the positions used in CreatePanel the room is 70 pixels for each label: 80 - 8 - 2 on the
// left and 320 - 248 - 2 on the right.
void TForm1::FitBeside(QLabel* label, const QWidget* box) {
    // A label ends before the box it names: one that reached over the box
    // would take the clicks meant for its left edge. Text in a stand-in font
    // that runs wider than the designed one is narrowed until it fits.
    const int room = box->x() - label->x() - LabelGap;
    label->adjustSize();
    QFont font = label->font();
    // AnyStretch is 0, below the loop's lower limit, so without this step a font with no stretch
    // set would never be narrowed. It counts as 100, the normal width.
    int stretch = font.stretch() == QFont::AnyStretch ? int(QFont::Unstretched) : font.stretch();
    while (label->width() > room && stretch > QFont::UltraCondensed) {
        font.setStretch(--stretch);
        label->setFont(font);
        label->adjustSize();
    }
    // If the text is still too wide at the narrowest stretch, the label is cut at the room and
    // loses the end of its text rather than covering the box.
    label->resize(std::min(label->width(), room), label->height());
}

// MakeHistoryBox has to come first: a combo box has a line edit, and accepts an edit text, only
// while it is editable. The starting text goes into the edit field alone and does not become a
// history entry.
QComboBox* TForm1::CreateCombo(QWidget* parent, const char* name, const QString& text, int left,
                               int top) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    MakeHistoryBox(combo);
    // The histories change only through the commands and the Delete key.
    combo->setInsertPolicy(QComboBox::NoInsert);
    // setItemDelegate does not take ownership, so the combo box is made the delegate's parent and
    // frees it.
    combo->setItemDelegate(new TFixedHeightDelegate(16, combo));
    combo->setGeometry(left, top, 145, 24);
    combo->setEditText(text);
    // The filter is needed on all three objects: shortcut overrides reach the box and its edit
    // field, Enter is taken at the box, and Delete goes to the drop-down list when that has the
    // focus.
    combo->installEventFilter(this);
    combo->lineEdit()->installEventFilter(this);
    combo->view()->installEventFilter(this);
    return combo;
}

void TForm1::CreateListView(QWidget* parent) {
    FResultList = new TResultListModel(ColumnCaptions(), this);
    ListView1 = new QTreeView(parent);
    ListView1->setObjectName("ListView1");
    ListView1->setModel(FResultList);
    ListView1->setRootIsDecorated(false);
    ListView1->setItemsExpandable(false);
    // Lets the view measure one row and use its height for all, which keeps the layout quick when
    // a walk returns many rows.
    ListView1->setUniformRowHeights(true);
    ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setAllColumnsShowFocus(true);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setSortingEnabled(false);
    ListView1->header()->setStretchLastSection(false);
    ListView1->header()->setSectionsMovable(false);
    // Must follow setModel, since the header has no sections to resize before the model supplies
    // its columns.
    for (int i = 0; i < static_cast<int>(std::size(Columns)); ++i)
        ListView1->header()->resizeSection(i, Columns[i].Width);

    // The selection stays as visible without the focus as with it.
    QPalette palette = ListView1->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight,
                     palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    ListView1->setPalette(palette);

    ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ListView1, &QWidget::customContextMenuRequested, this, &TForm1::ShowPopupMenu);
}

// Hangs the same action objects in the menus, the tool bar and the shortcut menu, so disabling an
// action once greys it everywhere.
void TForm1::CreateMenus() {
    auto* snmpMenu = new QMenu("SNMP", this);
    snmpMenu->setObjectName("SNMP1");
    snmpMenu->addActions({acGet, acWalk, acStop});
    snmpMenu->addSeparator();
    snmpMenu->addActions({acCopy, acSelectAll, acExport});
    snmpMenu->addSeparator();
    snmpMenu->addAction(acExit);

    auto* helpMenu = new QMenu("Help", this);
    helpMenu->setObjectName("Help1");
    helpMenu->addActions({acHelp, acQuenmark, acCheckVersion});
    helpMenu->addSeparator();
    helpMenu->addAction(acAbout);
    MainMenu1 = {snmpMenu, helpMenu};

    int buttonNumber = 1;
    // The counter runs on over both tool bars: the two menus become ToolButton1 and ToolButton2,
    // Get becomes ToolButton3 and Select All ToolButton8. The separator takes no number. Without
    // focus on the buttons, a click leaves the focus in the list or box where it was.
    const auto nameButton = [&buttonNumber](QWidget* button) {
        button->setObjectName(QString("ToolButton%1").arg(buttonNumber++));
        button->setFocusPolicy(Qt::NoFocus);
    };
    for (QMenu* menu : MainMenu1) {
        ToolBar1->addAction(menu->menuAction());
        auto* button = qobject_cast<QToolButton*>(ToolBar1->widgetForAction(menu->menuAction()));
        button->setPopupMode(QToolButton::InstantPopup);
        button->setMinimumSize(40, 24);
        nameButton(button);
    }

    const auto addButton = [this, &nameButton](QAction* action) {
        ToolBar2->addAction(action);
        nameButton(ToolBar2->widgetForAction(action));
    };
    addButton(acGet);
    addButton(acWalk);
    addButton(acStop);
    auto* separator = new QFrame(ToolBar2);
    separator->setFrameShape(QFrame::VLine);
    separator->setFrameShadow(QFrame::Sunken);
    separator->setFixedWidth(8);
    ToolBar2->addWidget(separator);
    addButton(acExport);
    addButton(acCopy);
    addButton(acSelectAll);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    PopupMenu1->addActions({acExport, acCopy, acSelectAll});
    PopupMenu1->addSeparator();
    PopupMenu1->addActions({acGet, acWalk});
}

// The view reports the position relative to its viewport, so it is mapped from there; mapped from
// the view itself, the menu would be off by the height of the header.
void TForm1::ShowPopupMenu(const QPoint& position) {
    PopupMenu1->popup(ListView1->viewport()->mapToGlobal(position));
}

// ---------------------------------------------------------------------------
// Failures

std::string TForm1::WithFullStop(std::string message) {
    // The test is on the byte's value: "timeout" becomes "timeout.", while a message ending in "."
    // or ")" stays as it is. The unsigned cast makes bytes above 127 count as larger than "." even
    // where char is signed. An empty message stays empty, as it has no last byte to look at.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') message += '.';
    return message;
}

// Turns a caught exception into the text for the user. No value means the failure is to pass in
// silence, which is what EAbort stands for; its handler comes first so that a more general one
// cannot take it.
std::optional<QString> TForm1::FailureText(std::exception_ptr failure) {
    std::string message;
    try {
        std::rethrow_exception(failure);
    } catch (const EAbort&) {
        return std::nullopt;
    } catch (const Exception& e) {
        message = e.Message();
    } catch (const std::exception& e) {
        message = e.what();
    }
    const std::string text = WithFullStop(std::move(message));
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

void TForm1::HandleFailure(std::exception_ptr failure) {
    const std::optional<QString> text = FailureText(failure);
    if (!text) return;
    const auto box = PlainMessageBox(QMessageBox::Critical, QString::fromLatin1(ProductNameText),
                                     *text, QMessageBox::Ok, this);
    Desktop->ExecDialog(*box);
}

// The outer edge for failures: an exception must not travel on into Qt's event loop, so the
// actions and the show and close events run their work through here.
void TForm1::RunGuarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (...) {
        HandleFailure(std::current_exception());
    }
}

// ---------------------------------------------------------------------------
// Show and close

void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Spontaneous events come from the window system, for instance when a minimised window is
    // restored. They must not load the settings again over what the user has changed since.
    if (!event->spontaneous()) RunGuarded([this] { FormShow(this); });
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (FCommandRunning) {
        // The command stops first, with the OID list still in place; the
        // close goes on when it has ended.
        FCloseAfterCommand = true;
        // This only asks the command to stop. The command is still running further down the stack,
        // so the event is refused now and the destructor of TCommandScope closes the window again
        // later.
        acStopExecute(this);
        event->ignore();
        return;
    }
    // Starts as false so that a FormCloseQuery that ends in a failure leaves the window open.
    bool canClose = false;
    RunGuarded([this, &canClose] { FormCloseQuery(this, canClose); });
    if (canClose) {
        event->accept();
        return;
    }
    event->ignore();
    // The window lives on: give it its OID list back.
    if (!FOIDList) RunGuarded([this] { acLoadOIDListExecute(this); });
}

void TForm1::FormShow(QObject* Sender) {
    acLoadOIDListExecute(Sender);
    acLoadSettingsExecute(Sender);
}

// Releases the OID list before it saves, so a refused close leaves the form without one;
// closeEvent then loads it again. A silent abort is passed on with CanClose unchanged, which keeps
// the window open.
void TForm1::FormCloseQuery(QObject* Sender, bool& CanClose) {
    acDestroyOIDListExecute(Sender);
    try {
        acSaveSettingsExecute(Sender);
    } catch (...) {
        // The user must never be kept in a window that cannot close: the
        // reason is shown, and the user decides.
        const std::optional<QString> reason = FailureText(std::current_exception());
        if (!reason) throw;
        CanClose = AskToCloseWithoutSaving(*reason);
        return;
    }
    CanClose = true;
}

bool TForm1::AskToCloseWithoutSaving(const QString& reason) {
    const auto box =
        PlainMessageBox(QMessageBox::Warning, QString::fromLatin1(ProductNameText),
                        reason + "\n\nThe settings could not be saved. Close without saving them?",
                        QMessageBox::Yes | QMessageBox::No, this);
    // No is the default, so a hasty Enter does not throw the settings away. Any answer other than
    // Yes keeps the window open.
    box->setDefaultButton(QMessageBox::No);
    return Desktop->ExecDialog(*box) == QMessageBox::Yes;
}

void TForm1::acLoadOIDListExecute(QObject*) {
    FOIDList = TObjectCatalog::BuiltIn();
}

// Must not run during a Get or Walk, because the driver is given the list by dereferencing
// FOIDList. ConnectAction drops the action while a command runs, and closeEvent puts the close
// off.
void TForm1::acDestroyOIDListExecute(QObject*) {
    FOIDList.reset();
}

void TForm1::acLoadSettingsExecute(QObject*) {
    LoadSettings(XMLDocument1, this, ListView1->header(), ExecutablePath, cbxVersion);
}

void TForm1::acSaveSettingsExecute(QObject*) {
    SaveSettings(XMLDocument1, this, ListView1->header(), ExecutablePath, cbxVersion);
}

// Goes through closeEvent like the window's own close button, so Exit during a command stops the
// command first and closes afterwards.
void TForm1::acExitExecute(QObject*) {
    close();
}

void TForm1::acSelectAllExecute(QObject*) {
    ListView1->selectAll();
}

void TForm1::acExportExecute(QObject*) {
    if (!SaveDialog1.Execute(this, *Desktop)) return;
    // Storage that ShownRows can fill with a sorted copy. The reference below may point into it,
    // so it has to live as long as rows is used.
    TResultRows sorted;
    const TResultRows& rows = FResultList->ShownRows(sorted);
    try {
        ExportRowsToFile(FResultList->Captions(), rows,
                         QFile::encodeName(SaveDialog1.FileName).toStdString());
    } catch (const EAbort&) {
        // EAbort shows no message box, so this line in the status bar is all the user learns of
        // the export that was not made.
        ReportExport(SaveDialog1.FileName, rows.size(), TExportOutcome::UnknownExtension);
        throw;
    } catch (...) {
        // The box tells why; the status bar must not keep claiming an
        // earlier export.
        ReportExport(SaveDialog1.FileName, rows.size(), TExportOutcome::Failed);
        throw;
    }
    ReportExport(SaveDialog1.FileName, rows.size(), TExportOutcome::Written);
}

void TForm1::acCopyExecute(QObject*) {
    // Rows in the order shown, as the user sees them selected.
    TResultRows sorted;
    const TResultRows& rows = FResultList->ShownRows(sorted);
    // One flag for each row at its shown position, because selectedRows promises no order. Picking
    // row 3 and then row 1 of four gives false, true, false, true, and the text comes out from top
    // to bottom.
    std::vector<bool> selected(rows.size(), false);
    for (const QModelIndex& index : ListView1->selectionModel()->selectedRows())
        selected[static_cast<size_t>(index.row())] = true;
    const std::string text = CopyRowsText(rows, selected);
    QGuiApplication::clipboard()->setText(
        QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size())));
}

// The leading :: in the call below selects the free function of the same name; without it the
// compiler would find only this member.
void TForm1::acAboutExecute(QObject*) {
    ::acAboutExecute(this, *Desktop);
}

void TForm1::acHelpExecute(QObject*) {
    ::acHelpExecute(this, *Desktop, qApp->property(HelpFileProperty).toString());
}

void TForm1::acQuenmarkExecute(QObject*) {
    ::acQuenmarkExecute(this, *Desktop);
}

void TForm1::acCheckVersionExecute(QObject*) {
    if (FCommandRunning) return;
    // The window waits on the server as it waits on an agent, and Stop ends
    // the wait.
    TVersionCheckStop stop;
    // stop is declared before the scope because the callback holds a reference to it; the scope,
    // destroyed first, clears the callback while stop still exists.
    TCommandScope running(*this, [&stop] { stop.Stop(); });
    StatusBar1->showMessage("Checking the version");
    ::acCheckVersionExecute(this, *Desktop, VersionCheckOptions, &stop);
    if (stop.Stopped())
        StatusBar1->showMessage("Check Version stopped");
    else
        StatusBar1->clearMessage();
}

void TForm1::acStopExecute(QObject*) {
    // Between commands the function is empty, and calling an empty std::function throws. A call
    // returns at once, while the command ends in its own time.
    if (FStopCommand) FStopCommand();
}

// ---------------------------------------------------------------------------
// Keys

bool TForm1::IsDroppedDown(const QComboBox* combo) const {
    return combo->view()->isVisible();
}

// Compares key and modifiers together, so Ctrl+C matches but C alone does not. Whether the action
// is enabled is not looked at: Escape counts as a shortcut even while Stop is disabled.
bool TForm1::IsWindowShortcut(const QKeyEvent* event) const {
    const QKeySequence pressed(event->keyCombination());
    for (const QAction* action : ActionList1)
        if (!action->shortcut().isEmpty() && action->shortcut() == pressed) return true;
    return false;
}

// Returning true consumes the event, so the watched object never sees it. The three history boxes
// are handled here, the version box is not.
bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress)
        for (QMenu* menu : MainMenu1)
            if (watched == menu && MainMenuKey(menu, static_cast<QKeyEvent*>(event))) return true;
    for (QComboBox* combo : {cbxHost, cbxCommunity, cbxOID}) {
        // CreateCombo installs this filter before CreatePanel has stored the box in its member, so
        // events can arrive while some of the boxes are still null.
        if (!combo) continue;
        // The box hands the override to its line edit, which would take
        // Ctrl+C and Ctrl+A for itself; left unaccepted, the window's action
        // runs instead.
        if ((watched == combo || watched == combo->lineEdit()) &&
            event->type() == QEvent::ShortcutOverride &&
            IsWindowShortcut(static_cast<QKeyEvent*>(event))) {
            // As a result Ctrl+C in a box copies the selected rows of the list, not the text
            // marked in the box.
            event->ignore();
            return true;
        }
        // Enter in a box runs Get; the box's edit field hands the key on.
        if (watched == combo && event->type() == QEvent::KeyPress &&
            (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return ||
             static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter)) {
            // trigger() does nothing on a disabled action, so Enter during a running command
            // starts no second one. The sender is acGet, so its tag selects Get.
            acGet->trigger();
            return true;
        }
        if (watched == combo->view() && event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
            // The entry is removed first and the edit text restored, and only then does the edit
            // field get the key, so Delete acts on the text the user saw.
            cbxOIDKeyDown(combo, VirtualKeyDelete);
            // Not consumed: the box's edit field handles the key as usual.
            QKeyEvent copy(QEvent::KeyPress, Qt::Key_Delete,
                           static_cast<QKeyEvent*>(event)->modifiers());
            QCoreApplication::sendEvent(combo->lineEdit(), &copy);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// Serves all three history boxes, since the box concerned comes as Sender. With the list closed
// nothing is removed, so Delete then only edits text.
void TForm1::cbxOIDKeyDown(QObject* Sender, int Key) {
    auto* combo = qobject_cast<QComboBox*>(Sender);
    if (!combo || Key != VirtualKeyDelete || !IsDroppedDown(combo)) return;
    const int itemIndex = combo->view()->currentIndex().row();
    if (itemIndex < 0) return;
    // Removing the highlighted entry must not change what the box shows.
    const QString text = combo->currentText();
    RemoveShownHistoryItem(combo, itemIndex);
    combo->setEditText(text);
}

// ---------------------------------------------------------------------------
// Get and Walk

void TForm1::UpdateHistory(QComboBox* Combo) {
    const QString text = Combo->currentText();
    // Only a match of the whole text counts. If "Router1" is stored and "router1" typed, the
    // stored spelling moves to the top and appears in the box; no second entry is made.
    const int found = Combo->findText(text, Qt::MatchFixedString); // letter case ignored
    if (found < 0) {
        Combo->insertItem(0, text);
    } else if (found > 0) {
        // The text must be read before removeItem, after which the index belongs to another entry
        // or to none.
        const QString stored = Combo->itemText(found);
        Combo->removeItem(found);
        Combo->insertItem(0, stored);
    }
    Combo->setCurrentIndex(0);
    Combo->setEditText(Combo->itemText(0));
}

void TForm1::ClearResultList() {
    // Rows still waiting from an earlier command would otherwise be listed among the new ones.
    FPendingRows.clear();
    FResultList->Clear();
    StatusBar1->clearMessage();
    // repaint() draws at once, where update() would wait for the event loop, which the command
    // that follows may hold up.
    ListView1->viewport()->repaint();
}

void TForm1::ListPendingRows() {
    if (FPendingRows.empty()) return;
    const QScrollBar* bar = ListView1->verticalScrollBar();
    // Must be read before the rows are added, as they raise the maximum. The list follows new rows
    // only if it stood at its end; a user who scrolled up keeps the place. An empty list has value
    // and maximum equal, so it follows from the start.
    const bool showingNewest = bar->value() == bar->maximum();
    TResultRows rows;
    // The swap leaves FPendingRows empty and ready for the driver, which goes on filling it during
    // the same command.
    rows.swap(FPendingRows);
    FResultList->AppendRows(std::move(rows));
    if (showingNewest) ListView1->scrollToBottom();
}

void TForm1::ShowCommandProgress(const QString& status) {
    StatusBar1->showMessage(status);
    // The command holds the main thread, so this is where painting, a Stop click or a request to
    // close gets through. Handlers run here are nested inside the command, which is why they check
    // FCommandRunning.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Get and Walk differ only in the tag of the action passed on as Sender.
void TForm1::acWalkExecute(QObject* Sender) {
    acGetExecute(Sender);
}

// The locals are destroyed in reverse order, and that order is needed: finish restores the cursor
// and lists the last rows, running then clears the stop callback, and only after that does the
// driver it refers to go away.
void TForm1::acGetExecute(QObject* Sender) {
    if (FCommandRunning) return;
    if (!FOIDList) acLoadOIDListExecute(this);
    TCommandView view(*this);
    TQueryDriver driver(SnmpClient1, *FOIDList, view);
    TCommandScope running(*this, [&driver] { driver.RequestStop(); });
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ClearResultList();
    // Runs on the early return and on a failure too, so the wait cursor does not stay and rows
    // received before an error are still listed.
    TFinally finish([this] {
        QApplication::restoreOverrideCursor();
        ListPendingRows();
    });

    driver.Open(TypedText(cbxCommunity), TypedText(cbxHost), cbxVersion->Version());
    auto* action = qobject_cast<QAction*>(Sender);
    if (!action) throw EComponentError("Invalid class parameter");
    const int tag = action->property("Tag").toInt();
    // An action with any other tag ends quietly here, without a query.
    if (tag != GetTag && tag != WalkTag) return;

    const TQueryCommand command = tag == WalkTag ? TQueryCommand::Walk : TQueryCommand::Get;
    // The driver puts the rows into FPendingRows, from which the view lists them while Run is
    // still at work. The typed texts enter the histories only when Run returns true, so a failure
    // that throws leaves them unchanged.
    if (driver.Run(command, RequestedOID(), FPendingRows)) {
        UpdateHistory(cbxCommunity);
        UpdateHistory(cbxHost);
        UpdateHistory(cbxOID);
    }
}
