// SPDX-License-Identifier: GPL-3.0-or-later
// The main window driven as a user drives it (keys, menus, tool buttons, the
// list's shortcut menu) against a scripted agent on 127.0.0.1:161 inside the
// test's own network namespace.
#include "WindowTestSupport.h"
#include "app/CommandRunner.h"
#include "app/FailureText.h"
#include "about/Maker.h"
#include "app/Application.h"
#include "app/FindBar.h"
#include "app/ResultListModel.h"
#include "app/VersionBox.h"
#include "core/Exceptions.h"
#include "platform/Desktop.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include "app/StatusLine.h"
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>
#include <functional>

using namespace testsupport;
using namespace windowtest;

namespace {

const char* const SysDescr = "1.3.6.1.2.1.1.1.0";

// The bindings stand in the order a walk visits them, by number and not by text. Several tests
// lean on the details: sysName at .5 after a gap at .4, and interfaces 1, 10 and 11, whose numbers
// share a first digit.
std::vector<RawBinding> SystemAndInterfaces() {
    return {
        OctetsBinding("1.3.6.1.2.1.1.1.0", "Fake agent"),
        OidBinding("1.3.6.1.2.1.1.2.0", "1.3.6.1.4.1.8072.3.2.10"),
        UnsignedBinding("1.3.6.1.2.1.1.3.0", 0x43, 12345),
        OctetsBinding("1.3.6.1.2.1.1.5.0", "agent-name"),
        IntegerBinding("1.3.6.1.2.1.2.1.0", 3),
        OctetsBinding("1.3.6.1.2.1.2.2.1.2.1", "lo"),
        OctetsBinding("1.3.6.1.2.1.2.2.1.2.10", "eth0"),
        OctetsBinding("1.3.6.1.2.1.2.2.1.2.11", "eth1"),
        IntegerBinding("1.3.6.1.2.1.2.2.1.3.1", 24),
        IntegerBinding("1.3.6.1.2.1.2.2.1.3.10", 6),
        IntegerBinding("1.3.6.1.2.1.2.2.1.3.11", 6),
    };
}

// The texts of one listed row in column order: MIB, Name, OID, Type, Value.
const std::vector<std::string> SysDescrRow = {"RFC1213-MIB", "sysDescr.0", SysDescr, "String",
                                              "Fake agent"};

// No agent starts by itself here, so a test can put its own on port 161.
class WindowTest : public WindowFixture {
protected:
    // The new agent is built before the old one is released, so an agent still on the port has to
    // go first through FAgent.reset().
    void StartAgent(std::vector<RawBinding> table = SystemAndInterfaces()) {
        FAgent = std::make_unique<FakeAgent>("127.0.0.1", 161, TableAgent(std::move(table)));
    }
    // The receiver is looked up at each press, so a series of keys follows the focus as it moves.
    // Without a focus widget the window gets the key.
    void PressInWindow(Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : FForm.get(), key, modifiers);
    }
    // To be called once a command is over, however it ended. Settle comes before the search
    // because the finished command object is deleted through the event loop; the search would
    // otherwise still find it.
    void ExpectCommandLeftNoTrace() {
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        // Each command's socket goes with it.
        Settle();
        EXPECT_TRUE(FForm->findChildren<TRunningCommand*>().isEmpty());
        EXPECT_FALSE(FForm->CommandRunning());
        EXPECT_FALSE(W().acStop->isEnabled());
        EXPECT_TRUE(W().acGet->isEnabled());
    }
    QString Status() const { return W().StatusBar1->Text(); }

    std::unique_ptr<FakeAgent> FAgent;
};

// Answers the modal dialog of type T that owner shows, as a user would, from
// a timer that keeps trying until the dialog is gone. A dialog answered while
// it was still being shown is shown again, so that its loop can end.
template <typename T>
std::unique_ptr<QTimer> AnswerDialog(QWidget* owner, std::function<void(T*)> answer) {
    // The caller has to keep the returned timer while the dialog may open; destroying it stops the
    // answers.
    auto timer = std::make_unique<QTimer>();
    QObject::connect(timer.get(), &QTimer::timeout, [owner, answer] {
        // The dialog is looked up again at each tick, as it does not exist before the command
        // opens it. The answer can run more than once for the same dialog, so it has to bear
        // repeating.
        T* dialog = owner->findChild<T*>();
        if (!dialog) return;
        if (!dialog->isVisible()) dialog->show();
        answer(dialog);
    });
    timer->start(50);
    return timer;
}

// A missing or unreadable path gives "(no file)", which keeps it apart from an empty file. A
// folder at the path gives the same text.
std::string FileText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return "(no file)";
    return file.readAll().toStdString();
}

// A failed assertion leaves only this function; the calling test goes on. The file is flushed and
// closed when QFile goes out of scope.
void WriteFile(const QString& path, const QByteArray& octets) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(octets);
}

// ---------------------------------------------------------------------------
// The window as it opens

TEST_F(WindowTest, OpensWithItsDesignedControls) {
    EXPECT_EQ(FForm->windowTitle(), "Tolvane");
    // QFont reports the family asked for, so this holds on a machine without that font.
    EXPECT_EQ(FForm->font().family(), "Tahoma");
    // pixelSize() is -1 for a font sized in points, so this also checks that the size is set in
    // pixels.
    EXPECT_EQ(FForm->font().pixelSize(), 13);
    EXPECT_EQ(W().CoolBar1->height(), 56);
    EXPECT_EQ(W().Panel1->height(), 73);
    EXPECT_EQ(W().StatusBar1->height(), 19);
    EXPECT_TRUE(W().StatusBar1->Text().isEmpty());

    // The settings file keeps the history boxes in the window's component
    // order; the version box and version 3's choice boxes come after them.
    QStringList order;
    // findChildren follows the order of the object tree, so a box created or inserted elsewhere
    // changes this list and fails the test.
    for (const QComboBox* combo : FForm->findChildren<QComboBox*>())
        order << combo->objectName();
    EXPECT_EQ(order, QStringList({"cbxHost", "cbxCommunity", "cbxOID", "cbxVersion", "cbxLevel",
                                  "cbxAuthProtocol", "cbxPrivProtocol"}));
    EXPECT_FALSE(W().cbxVersion->isEditable());
    EXPECT_EQ(Items(W().cbxVersion), QStringList({"1", "2c", "3"}));
    EXPECT_EQ(W().cbxVersion->currentText(), "1");
    EXPECT_EQ(W().lblVersion->text(), "&Version:");
    EXPECT_EQ(W().lblVersion->buddy(), W().cbxVersion);
    EXPECT_EQ(W().lblVersion->pos(), QPoint(248, 44));

    struct BoxCase {
        QComboBox* combo;
        QLabel* label;
        QString labelText;
        QString text;
        QRect geometry;
    };
    for (const BoxCase& c : {
             BoxCase{W().cbxCommunity,
                     W().lblCommunity,
                     "&Community:",
                     "tarnel",
                     {80, 8, 145, 24}},
             BoxCase{W().cbxHost, W().lblHost, "&Host:", "127.0.0.1", {80, 40, 145, 24}},
             BoxCase{W().cbxOID, W().lblOID, "&OID:", SysDescr, {320, 8, 145, 24}},
         }) {
        SCOPED_TRACE(c.combo->objectName().toStdString());
        EXPECT_TRUE(c.combo->isEditable());
        EXPECT_EQ(c.combo->currentText(), c.text);
        // The default text stands in the box without being a history entry; entries come from
        // commands.
        EXPECT_EQ(c.combo->count(), 0);
        EXPECT_EQ(c.combo->geometry(), c.geometry);
        EXPECT_EQ(c.label->text(), c.labelText);
        // The buddy is what lets the label's "&" letter move the focus to the box.
        EXPECT_EQ(c.label->buddy(), c.combo);
    }
    EXPECT_EQ(W().lblCommunity->pos(), QPoint(8, 12));
    EXPECT_EQ(W().lblHost->pos(), QPoint(8, 44));
    EXPECT_EQ(W().lblOID->pos(), QPoint(248, 12));

    const QHeaderView* header = W().ListView1->header();
    const QStringList captions = {"MIB", "Name", "OID", "Type", "Value"};
    ASSERT_EQ(header->count(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(W().ListView1->model()->headerData(i, Qt::Horizontal).toString(), captions[i]);
    }
    EXPECT_EQ(W().ListView1->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(W().ListView1->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(W().ListView1->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_FALSE(W().ListView1->rootIsDecorated());
    EXPECT_TRUE(W().ListView1->uniformRowHeights());
    // With both highlight colours alike, the selected rows look the same when the window is not
    // the active one.
    const QPalette palette = W().ListView1->palette();
    EXPECT_EQ(palette.color(QPalette::Inactive, QPalette::Highlight),
              palette.color(QPalette::Active, QPalette::Highlight));

    // The OID list is there as soon as the window is open; the closing tests check that it is
    // freed again.
    EXPECT_NE(FForm->Catalog(), nullptr);
}

TEST_F(WindowTest, FocusStartsOnTheListAndTabGoesCommunityHostOIDVersion) {
    // The focus may sit on a child of the widget, such as an editor inside a box, and that counts
    // as well.
    const auto holdsFocus = [](QWidget* widget) {
        QWidget* focus = QApplication::focusWidget();
        return focus == widget || widget->isAncestorOf(focus);
    };
    EXPECT_TRUE(holdsFocus(W().ListView1));
    // Each Tab starts from where the last one arrived, so a single wrong stop shows in all the
    // later ones. The casts give the different box classes one pointer type for the list.
    for (QWidget* next :
         {static_cast<QWidget*>(W().cbxCommunity), static_cast<QWidget*>(W().cbxHost),
          static_cast<QWidget*>(W().cbxOID), static_cast<QWidget*>(W().cbxVersion)}) {
        PressInWindow(Qt::Key_Tab, Qt::NoModifier);
        EXPECT_TRUE(holdsFocus(next)) << next->objectName().toStdString();
    }
}

// A null caption or hint is not compared, and a picture below 0 means an action without an icon.
struct ActionCase {
    const char* name;
    const char* caption;
    const char* hint;
    int picture;
    QKeySequence shortcut;
    int tag;
};

TEST_F(WindowTest, ActionsCarryTheirCaptionsPicturesAndShortcuts) {
    // The rows follow the order of ActionList1, because the loop compares them by index. A new
    // action needs its row at the same place.
    const ActionCase cases[] = {
        {"acAbout", "&About...", "About", 4, {}, 0},
        {"acExit", "E&xit", "Exit", 1, QKeySequence(Qt::ALT | Qt::Key_X), 0},
        {"acWalk", "&Walk", "Walk", 3, QKeySequence(Qt::CTRL | Qt::Key_W), 2},
        {"acGet", "&Get", "Get", 2, QKeySequence(Qt::CTRL | Qt::Key_G), 1},
        {"acExport", "&Export", "Export", 0, {}, 0},
        {"acQuenmark", nullptr, nullptr, 5, {}, 0},
        {"acLoadOIDList", "acLoadOIDList", nullptr, -1, {}, 0},
        {"acDestroyOIDList", "acDestroyOIDList", nullptr, -1, {}, 0},
        {"acSaveSettings", "acSaveSettings", nullptr, -1, {}, 0},
        {"acLoadSettings", "acLoadSettings", nullptr, -1, {}, 0},
        {"acHelp", "Tolvane Help", nullptr, 6, {}, 0},
        {"acCopy", "Copy", "Copy", 7, QKeySequence(Qt::CTRL | Qt::Key_C), 0},
        {"acSelectAll", "Select All", "Select All", 8, QKeySequence(Qt::CTRL | Qt::Key_A), 0},
        {"acCheckVersion", "Check Version", "Check Version", 9, {}, 0},
        {"acStop", "&Stop", "Stop", 10, QKeySequence(Qt::Key_Escape), 0},
    };
    // Both sizes are asserted first, as the loop indexes the action list and the pictures with
    // numbers from the table.
    ASSERT_EQ(W().ActionList1.size(), std::size(cases));
    ASSERT_EQ(FForm->Pictures().size(), 11u);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const ActionCase& c = cases[i];
        const QAction* action = W().ActionList1[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(action->objectName(), c.name);
        if (c.caption) {
            EXPECT_EQ(action->text(), c.caption);
        }
        if (c.hint) {
            EXPECT_EQ(action->toolTip(), c.hint);
        }
        EXPECT_EQ(action->property("ImageIndex").toInt(), c.picture);
        EXPECT_EQ(action->icon().isNull(), c.picture < 0);
        if (c.picture >= 0) {
            // Compares the pixels with the picture at that index, so an icon that is present but
            // wrong fails too.
            EXPECT_EQ(action->icon().pixmap(16, 16).toImage(),
                      FForm->Pictures()[static_cast<size_t>(c.picture)].pixmap(16, 16).toImage());
        }
        EXPECT_EQ(action->shortcut(), c.shortcut);
        EXPECT_EQ(action->property("Tag").toInt(), c.tag);
    }
    // acQuenmark has no caption in the table; here it only has to have one.
    EXPECT_FALSE(W().acQuenmark->text().isEmpty());
    for (const QIcon& picture : FForm->Pictures())
        EXPECT_EQ(picture.pixmap(16, 16).size(), QSize(16, 16));
}

TEST_F(WindowTest, IconsDrawTheirOwnFilesInEverySize) {
    const QList<QSize> sizes = {{16, 16}, {32, 32}, {48, 48}, {64, 64}, {128, 128}};
    for (const QIcon& icon : {ProgramIcon(), FForm->windowIcon(), QApplication::windowIcon()}) {
        EXPECT_FALSE(icon.isNull());
        // The order of the sizes counts as well as their number.
        EXPECT_EQ(icon.availableSizes(), sizes);
        for (const QSize& size : sizes) {
            SCOPED_TRACE(size.width());
            // The number in the resource name is the width, so size 32 reads tolvane-32.png.
            const QImage file(QString(":/icons/tolvane-%1.png").arg(size.width()));
            ASSERT_FALSE(file.isNull());
            // Both images are brought to one pixel format, so that only a real difference in the
            // picture can fail the comparison.
            EXPECT_EQ(
                icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                file.convertToFormat(QImage::Format_ARGB32_Premultiplied));
            EXPECT_EQ(icon.actualSize(size), size);
        }
        // A size between two files is scaled from one of them.
        EXPECT_EQ(icon.pixmap(24, 24).size(), QSize(24, 24));
        EXPECT_FALSE(icon.pixmap(32, 32, QIcon::Disabled).isNull());
        // A disabled icon has to look different from the enabled one, not just exist.
        EXPECT_NE(icon.pixmap(32, 32, QIcon::Disabled).toImage(), icon.pixmap(32, 32).toImage());
    }
    const QImage get(":/icons/2-get.png");
    ASSERT_FALSE(get.isNull());
    EXPECT_EQ(W().acGet->icon().pixmap(16, 16).toImage().convertToFormat(
                  QImage::Format_ARGB32_Premultiplied),
              get.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    // The command icons come in one size, unlike the program icon with its five.
    EXPECT_EQ(W().acGet->icon().availableSizes(), QList<QSize>{QSize(16, 16)});
}

// Separators become "-", so one list comparison checks the names, their order and the grouping.
QStringList Entries(const QWidget* owner) {
    QStringList names;
    for (const QAction* action : owner->actions())
        names << (action->isSeparator() ? "-" : action->objectName());
    return names;
}

TEST_F(WindowTest, MenusAndToolBarsListTheirActionsInOrder) {
    ASSERT_EQ(W().MainMenu1.size(), 2u);
    EXPECT_EQ(W().MainMenu1[0]->title(), "SNMP");
    EXPECT_EQ(
        Entries(W().MainMenu1[0]),
        QStringList({"acGet", "acWalk", "acStop", "acTableView", "acWatch", "acOpenWatchList", "-",
                     "acCopy", "acSelectAll", "acExport", "-", "acQueryOptions", "-", "acExit"}));
    EXPECT_EQ(W().MainMenu1[1]->title(), "Help");
    EXPECT_EQ(Entries(W().MainMenu1[1]),
              QStringList({"acHelp", "acQuenmark", "acCheckVersion", "-", "acAbout"}));
    EXPECT_EQ(Entries(W().PopupMenu1),
              QStringList({"acExport", "acCopy", "acSelectAll", "-", "acGet", "acWalk", "-",
                           "acGetThisObject", "acWalkFromHere", "acTableViewHere", "acWatch"}));

    QStringList captions;
    for (QAction* action : W().ToolBar1->actions()) {
        captions << action->text();
        // The first bar holds the menus as tool buttons. InstantPopup opens a menu at once on a
        // press, with no arrow to aim at.
        auto* button = qobject_cast<QToolButton*>(W().ToolBar1->widgetForAction(action));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->popupMode(), QToolButton::InstantPopup);
        EXPECT_GE(button->width(), 40);
    }
    // Four captions against two menus in MainMenu1: MIB and View are on the bar without being in
    // that list.
    EXPECT_EQ(captions, QStringList({"SNMP", "Help", "MIB", "View"}));

    QStringList buttons;
    // Actions without an object name are shown as "|", which marks the separators between the
    // groups.
    for (QAction* action : W().ToolBar2->actions())
        buttons << (action->objectName().isEmpty() ? "|" : action->objectName());
    EXPECT_EQ(buttons,
              QStringList({"acGet", "acWalk", "acStop", "|", "acExport", "acCopy", "acSelectAll",
                           "acTableView", "acWatch"}));
    EXPECT_EQ(W().ToolBar2->toolButtonStyle(), Qt::ToolButtonIconOnly);
}

// ---------------------------------------------------------------------------
// Get, four ways

struct WayCase {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    // Takes the window as an argument because the table of ways is built before any window exists.
    std::function<void(TMainWindow&)> run;
};

// Tries 100 times with 10 ms between, about one second in all, and returns null when no menu came.
// qWait keeps the event loop running, without which the menu could not open. An open combo box
// list is no QMenu and is passed over.
QMenu* WaitForPopup() {
    for (int i = 0; i < 100; ++i) {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
            if (menu->isVisible()) return menu;
        QTest::qWait(10);
    }
    return nullptr;
}

// Clicks in the middle of the action's own rectangle, so the choice goes through the menu's mouse
// handling and not through a direct trigger().
void ClickAction(QMenu* menu, QAction* action) {
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
}

const WayCase GetWays[] = {
    {"Shortcut",
     [](TMainWindow&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_G, Qt::ControlModifier); }},
    {"ToolButton",
     [](TMainWindow& form) {
         QTest::mouseClick(TWindowParts(form).ToolBar2->widgetForAction(TWindowParts(form).acGet), Qt::LeftButton);
     }},
    {"SnmpMenu",
     [](TMainWindow& form) {
         // The caption button's menu runs modally: answer it from inside.
         QTimer::singleShot(0, &form, [&form] {
             if (QMenu* menu = WaitForPopup()) ClickAction(menu, TWindowParts(form).acGet);
         });
         // This click comes after the answer is queued, since it does not return while the menu is
         // open.
         auto* button = TWindowParts(form).ToolBar1->widgetForAction(TWindowParts(form).MainMenu1[0]->menuAction());
         QTest::mouseClick(button, Qt::LeftButton);
     }},
    {"ShortcutMenu",
     [](TMainWindow& form) {
         const QPoint at(20, 20);
         // The event carries both positions: the list needs the one in the viewport to know the
         // row, and the menu the one on the screen to know where to open.
         QContextMenuEvent request(QContextMenuEvent::Mouse, at,
                                   TWindowParts(form).ListView1->viewport()->mapToGlobal(at));
         QCoreApplication::sendEvent(TWindowParts(form).ListView1->viewport(), &request);
         // sendEvent returns with this menu still open, so it can be answered afterwards, unlike
         // the menu of the caption button.
         QMenu* menu = WaitForPopup();
         ASSERT_EQ(menu, TWindowParts(form).PopupMenu1);
         ClickAction(menu, TWindowParts(form).acGet);
     }},
};

// GoogleTest finds this by the argument's type and prints the name instead of the object's raw
// bytes.
void PrintTo(const WayCase& way, std::ostream* out) {
    *out << way.name;
}

// Adds the way as a parameter to the window fixture, so each way gets a fresh window and its own
// result.
class GetWayTest : public WindowTest, public ::testing::WithParamInterface<WayCase> {};

TEST_P(GetWayTest, ListsTheObjectAndPutsTheTextsOnTopOfTheHistories) {
    StartAgent();
    // With another host already in the history, the test can see that the new one goes on top and
    // the old one moves down.
    SetHistory(W().cbxHost, {"10.1.1.1"});
    Type("tarnel", "127.0.0.1", SysDescr);
    GetParam().run(*FForm);
    Settle();

    EXPECT_EQ(ShownRows(*FForm), std::vector<std::vector<std::string>>{SysDescrRow});
    EXPECT_EQ(Items(W().cbxCommunity), QStringList({"tarnel"}));
    EXPECT_EQ(Items(W().cbxHost), QStringList({"127.0.0.1", "10.1.1.1"}));
    EXPECT_EQ(Items(W().cbxOID), QStringList({SysDescr}));
    // A way that reached the action twice, for example by both a key and a click, would show here
    // as two requests.
    EXPECT_EQ(FAgent->RequestCount(), 1u);
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_EQ(Status(), "1 object");
    ExpectCommandLeftNoTrace();
}

INSTANTIATE_TEST_SUITE_P(Ways, GetWayTest, ::testing::ValuesIn(GetWays),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Walk

TEST_F(WindowTest, WalkListsTheSubtreeAndStopsAtItsEnd) {
    StartAgent();
    Type("tarnel", "127.0.0.1", "1.3.6.1.2.1.1");
    // The version box stands at 1, so every object costs one request; the version 2c test further
    // down lists the same rows with a single bulk request.
    PressInWindow(Qt::Key_W, Qt::ControlModifier);

    EXPECT_EQ(
        ShownRows(*FForm),
        (std::vector<std::vector<std::string>>{
            SysDescrRow,
            {"RFC1213-MIB", "sysObjectID.0", "1.3.6.1.2.1.1.2.0", "OID", "1.3.6.1.4.1.8072.3.2.10"},
            {"RFC1213-MIB", "sysUpTime.0", "1.3.6.1.2.1.1.3.0", "Timeticks", "12345"},
            {"RFC1213-MIB", "sysName.0", "1.3.6.1.2.1.1.5.0", "String", "agent-name"},
        }));
    // Four objects and the one that left the subtree.
    EXPECT_EQ(FAgent->RequestCount(), 5u);
    // The history takes the OID as it was typed, not the names or the instances it led to.
    EXPECT_EQ(Items(W().cbxOID), QStringList({"1.3.6.1.2.1.1"}));
    ExpectCommandLeftNoTrace();
}

TEST_F(WindowTest, WalkTestsTheBaseByArcsAndDropsOneTrailingZero) {
    StartAgent();
    struct WalkCase {
        const char* typed;
        std::vector<std::string> oids;
    };
    // The first case shows why the zero is dropped. The object after 1.3.6.1.2.1.1.1.0 is
    // sysObjectID, outside the base, so nothing would be listed. With the base cut to
    // 1.3.6.1.2.1.1.1, the next object is 1.3.6.1.2.1.1.1.0 itself.
    const WalkCase cases[] = {
        {SysDescr, {SysDescr}},
        // By arcs: .10 and .11 are not under the base's .1.
        {"1.3.6.1.2.1.2.2.1.2.1", {}},
        {"1.3.6.1.2.1.2.2.1.3",
         {"1.3.6.1.2.1.2.2.1.3.1", "1.3.6.1.2.1.2.2.1.3.10", "1.3.6.1.2.1.2.2.1.3.11"}},
    };
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.typed);
        Type("tarnel", "127.0.0.1", c.typed);
        W().acWalk->trigger();
        WaitUntilIdle(*FForm);
        EXPECT_EQ(ShownOIDs(*FForm), c.oids);
    }
    // These rows are left from the last case. A number with a name in the MIB is shown as the name
    // with the number in brackets: 24 for interface 1, 6 for interface 10.
    EXPECT_EQ(ShownRows(*FForm).at(0).at(4), "softwareLoopback(24)");
    EXPECT_EQ(ShownRows(*FForm).at(1).at(4), "ethernet-csmacd(6)");
}

TEST_F(WindowTest, WalkWhoseFirstAnswerLeavesTheBaseListsNothingButKeepsTheTexts) {
    StartAgent();
    // The table has nothing at .4, so the agent answers with sysName at .5, which is outside the
    // base.
    Type("tarnel", "127.0.0.1", "1.3.6.1.2.1.1.4");
    W().acWalk->trigger();
    WaitUntilIdle(*FForm);
    EXPECT_TRUE(ShownRows(*FForm).empty());
    // An answer from the agent is enough for the text to enter the history, even with no row to
    // list.
    EXPECT_EQ(Items(W().cbxOID), QStringList({"1.3.6.1.2.1.1.4"}));
}

TEST_F(WindowTest, WalkEndsWhenTheAgentDoesNotGoForward) {
    struct AgentCase {
        const char* name;
        // Gets the OID asked for and the request's id, which the reply has to carry back.
        std::function<std::string(const std::string& asked, int64_t id)> answer;
    };
    // Both agents end the Walk at the second answer. The first repeats 1.3.6.1.2.1.1.1.0. The
    // second gives .5.0 for the base and then .3.0, which lies inside the base but before the last
    // row, so a test for the base alone would go on.
    const AgentCase agents[] = {
        {"Repeats",
         [](const std::string&, int64_t id) {
             return BuildGetResponse({OctetsBinding("1.3.6.1.2.1.1.1.0", "same")}, 0, 0, id);
         }},
        {"GoesBack",
         [](const std::string& asked, int64_t id) {
             const std::string oid =
                 asked == "1.3.6.1.2.1.1" ? "1.3.6.1.2.1.1.5.0" : "1.3.6.1.2.1.1.3.0";
             return BuildGetResponse({OctetsBinding(oid, "back")}, 0, 0, id);
         }},
    };
    for (const AgentCase& c : agents) {
        SCOPED_TRACE(c.name);
        // The agent lives for one turn of the loop and frees the port for the next one.
        FakeAgent agent("127.0.0.1", 161, FakeResponder([&c](const std::string& request) {
                            const auto message = ParseMessage(request);
                            return std::optional<std::string>(
                                c.answer(message->bindings.at(0).oid, message->fields.requestId));
                        }));
        Type("tarnel", "127.0.0.1", "1.3.6.1.2.1.1");
        W().acWalk->trigger();
        WaitUntilIdle(*FForm);
        EXPECT_EQ(ShownRows(*FForm).size(), 1u);
        // The second answer was asked for and then refused: two requests, one row.
        EXPECT_EQ(agent.RequestCount(), 2u);
        EXPECT_TRUE(Messages().isEmpty());
        ExpectCommandLeftNoTrace();
    }
}

// ---------------------------------------------------------------------------
// Texts

TEST_F(WindowTest, HistoryMatchIgnoresCaseAndKeepsTheStoredText) {
    StartAgent();
    SetHistory(W().cbxCommunity, {"public", "tarnel"});
    Type("TARNEL", "127.0.0.1", SysDescr);
    W().acGet->trigger();
    WaitUntilIdle(*FForm);
    // The matching entry moves to the top in its stored spelling, and the box takes that spelling
    // too; "TARNEL" is not added as a second entry.
    EXPECT_EQ(Items(W().cbxCommunity), QStringList({"tarnel", "public"}));
    EXPECT_EQ(W().cbxCommunity->currentText(), "tarnel");
}

TEST_F(WindowTest, TypedTextsTravelAsLocaleOctetsAndValuesKeepTheirOctets) {
    // UTF-8 text with characters of two and three octets, so a conversion on the way would change
    // its length or content.
    const std::string octets = "caf\xC3\xA9 \xE2\x82\xAC!";
    StartAgent({OctetsBinding(SysDescr, octets)});
    Type(QString::fromUtf8("t\xC3\xA4rnel"), "127.0.0.1", SysDescr);
    W().acGet->trigger();
    WaitUntilIdle(*FForm);

    const auto requests = FAgent->Requests();
    ASSERT_EQ(requests.size(), 1u);
    // The expected octets go through the locale as well, so the check does not assume a UTF-8
    // locale.
    EXPECT_EQ(ParseMessage(requests[0].octets)->fields.community,
              QString::fromUtf8("t\xC3\xA4rnel").toLocal8Bit().toStdString());
    ASSERT_EQ(FForm->ResultList().Rows().size(), 1u);
    // SubItem counts from the column after the first, so 3 is Value, which is column 4 in the
    // view. The row keeps the agent's octets, and only the view turns them into text, with the
    // locale's encoding.
    EXPECT_EQ(FForm->ResultList().Rows()[0].SubItem(3), octets);
    EXPECT_EQ(W().ListView1->model()->index(0, 4).data().toString(),
              QString::fromLocal8Bit(octets.data(), static_cast<qsizetype>(octets.size())));
}

// ---------------------------------------------------------------------------
// No answer and failures

TEST_F(WindowTest, NoAgentOnThePortGivesAnEmptyListAndNoMessage) {
    StartAgent();
    // This first Get lists a row, so that the empty list later proves a clearing and not just a
    // list that was never filled.
    W().acGet->trigger();
    WaitUntilIdle(*FForm);
    ASSERT_EQ(ShownRows(*FForm).size(), 1u);
    FAgent.reset();
    // The first Get put its OID in the history. It is replaced here, so the check below can tell
    // whether the unanswered Get added anything.
    SetHistory(W().cbxOID, {"1.3.6.1.2.1.1.5.0"});
    Type("tarnel", "127.0.0.1", SysDescr);

    W().acGet->trigger();

    WaitUntilIdle(*FForm);
    EXPECT_TRUE(ShownRows(*FForm).empty());
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_EQ(Items(W().cbxOID), QStringList({"1.3.6.1.2.1.1.5.0"}));
    ExpectCommandLeftNoTrace();
}

TEST_F(WindowTest, GetOfAnObjectTheAgentLacksIsLikeNoAnswer) {
    StartAgent();
    Type("tarnel", "127.0.0.1", "1.3.6.1.2.1.1.9.0");
    W().acGet->trigger();
    WaitUntilIdle(*FForm);
    EXPECT_TRUE(ShownRows(*FForm).empty());
    // An agent that answers with an error leaves the history alone, just as one that does not
    // answer.
    EXPECT_EQ(W().cbxOID->count(), 0);
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(WindowTest, FullStopIsAddedWhenTheLastOctetSortsAfterADot) {
    // A full stop is added when the last octet is greater than "." (0x2E). ")" is 0x29 and "," is
    // 0x2C, so both stay bare; "9" is 0x39 and gets one. The last octet of "é" is 0xA9, which
    // counts as greater only if octets are compared unsigned. An empty text stays empty.
    const std::pair<std::string, std::string> cases[] = {
        {"Invalid class parameter", "Invalid class parameter."},
        {"List index out of bounds (0)", "List index out of bounds (0)"},
        {"Ends with a dot.", "Ends with a dot."},
        {"The answer is too large to read: Message too long", "The answer is too large to read: Message too long."},
        {"digit 9", "digit 9."},
        {"comma,", "comma,"},
        {"caf\xC3\xA9", "caf\xC3\xA9."},
        {"", ""},
    };
    for (const auto& [message, shown] : cases)
        EXPECT_EQ(WithFullStop(message), shown);

    // EAbort ends a command without a box; the next exception, of another kind, is shown with its
    // full stop.
    FForm->RunGuarded([] { throw EAbort("silent"); });
    EXPECT_TRUE(Messages().isEmpty());
    FForm->RunGuarded([] { throw EConvertError("'x' is not a valid integer value"); });
    EXPECT_EQ(Messages(), QStringList({"'x' is not a valid integer value."}));
}

TEST_F(WindowTest, SenderThatIsNoActionFailsAfterOpeningAndLeavesNothingBehind) {
    QObject notAnAction;
    // StartQuery learns from its sender which command to run. A plain QObject makes it throw, and
    // RunGuarded turns the exception into a message box.
    FForm->RunGuarded([&] { FForm->StartQuery(&notAnAction); });
    EXPECT_EQ(Messages(), QStringList({"Invalid class parameter."}));
    EXPECT_EQ(W().cbxOID->count(), 0);
    ExpectCommandLeftNoTrace();
    // The window is still usable.
    StartAgent();
    // No texts are typed here: the boxes still hold their defaults, the local agent and
    // sysDescr.0.
    W().acGet->trigger();
    WaitUntilIdle(*FForm);
    EXPECT_EQ(ShownRows(*FForm).size(), 1u);
}

TEST_F(WindowTest, FailureInTheMiddleOfAWalkKeepsTheRowsSoFar) {
    struct FaultCase {
        const char* name;
        std::vector<RawBinding> table; // answered in order, one per request
        // How many rows stay listed, the one that failed included.
        size_t rows;
        const char* message;
    };
    // In the first case one row is listed and the next reply has no binding to read. In the
    // second, ifType expects a number and gets "abc", after its row was already begun, so two rows
    // stay.
    const FaultCase faults[] = {
        {"ReplyWithoutBindings",
         {OctetsBinding("1.3.6.1.2.1.2.2.1.2.1", "lo")},
         1,
         "List index out of bounds (0)"},
        // The row being built stays, without its value.
        {"BadNumber",
         {OctetsBinding("1.3.6.1.2.1.2.2.1.2.1", "lo"),
          OctetsBinding("1.3.6.1.2.1.2.2.1.3.1", "abc")},
         2,
         "'abc' is not a valid integer value."},
    };
    for (const FaultCase& c : faults) {
        SCOPED_TRACE(c.name);
        // The recording desktop lives through both cases, so the first one's message has to go.
        FDesktop->Dialogs.clear();
        FakeScript script;
        for (const RawBinding& binding : c.table)
            script.push_back({FromAgent(BuildGetResponse({binding}))});
        // This reply without bindings is what breaks the first case. The second case fails before
        // it gets this far.
        script.push_back({FromAgent(BuildGetResponse({}))});
        FakeAgent agent("127.0.0.1", 161, script);
        Type("tarnel", "127.0.0.1", "1.3.6.1.2.1.2.2.1");
        W().acWalk->trigger();
        WaitUntilIdle(*FForm);

        EXPECT_EQ(Messages(), QStringList({c.message}));
        ASSERT_EQ(ShownRows(*FForm).size(), c.rows);
        EXPECT_EQ(ShownRows(*FForm)[0],
                  (std::vector<std::string>{"RFC1213-MIB", "ifDescr.1", "1.3.6.1.2.1.2.2.1.2.1",
                                            "String", "lo"}));
        // A Walk that failed does not enter the history, though the agent had answered it.
        EXPECT_EQ(W().cbxOID->count(), 0);
        ExpectCommandLeftNoTrace();
    }
    // Checks the last case's second row: name, OID and type are filled in and only the value is
    // empty.
    EXPECT_EQ(ShownRows(*FForm)[1],
              (std::vector<std::string>{"RFC1213-MIB", "ifType.1", "1.3.6.1.2.1.2.2.1.3.1",
                                        "String", ""}));
}

TEST_F(WindowTest, RealMessageBoxIsTitledTolvaneWithTheErrorIconAndOK) {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    // The window takes ownership of the desktop below; this pointer is kept to read SeenVisible
    // and is good only while the window keeps it.
    auto* desktop = new TClosingDesktop([&](QDialog& dialog) {
        auto* box = qobject_cast<QMessageBox*>(&dialog);
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttons = box->standardButtons();
        // The values are copied out before this click, since it ends the box.
        box->button(QMessageBox::Ok)->click();
    });
    FForm->SetDesktop(std::unique_ptr<TDesktop>(desktop));
    QObject notAnAction;
    FForm->RunGuarded([&] { FForm->StartQuery(&notAnAction); });
    // Shows that the box was really on the screen and not merely built.
    EXPECT_TRUE(desktop->SeenVisible);
    EXPECT_EQ(title, "Tolvane");
    EXPECT_EQ(text, "Invalid class parameter.");
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_EQ(buttons, QMessageBox::Ok);
}

// ---------------------------------------------------------------------------
// While a command waits

// Counts the paints of a widget while a command runs.
struct TPaintCounter : QObject {
    explicit TPaintCounter(TMainWindow& form, QWidget* widget) : Form(form), Widget(widget) {
        Widget->installEventFilter(this);
    }
    // The widget has to outlive the counter, as the filter is taken off here.
    ~TPaintCounter() override { Widget->removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        // Paints before and after the command do not count, so a total above zero proves that the
        // window was drawn while it waited.
        if (event->type() == QEvent::Paint && Form.CommandRunning()) ++Count;
        return false;
    }
    TMainWindow& Form;
    QWidget* Widget;
    int Count = 0;
};

const std::string Endless = "1.3.6.1.4.1.99999";

// Replies of an endless agent, each after a delay.
FakeScriptFunction SlowEndlessAgent(std::chrono::milliseconds delay) {
    // The wrapped agent is created once and kept in the capture, not made anew for each request.
    return [delay, endless = EndlessAgent(Endless)](const std::string& request) {
        std::vector<FakeReply> replies;
        // No answer from the wrapped agent leaves the list empty, and then nothing is sent back.
        if (auto reply = endless(request)) replies.push_back(FromAgent(*reply, delay));
        return replies;
    };
}

// Runs at after ms into the command that the test starts next.
void During(int after, std::function<void()> step) {
    // Call this before starting the command; the step runs from the event loop while the command
    // waits. The steps refer to the test's local variables, so the command has to last longer than
    // the delay.
    QTimer::singleShot(after, qApp, std::move(step));
}

// An agent that never runs out of objects, stopped by each of the user's
// ways: the wait ends at once, the rows so far stay, the histories take the
// texts, and no box is shown. Alt+X then goes on to save and close.
TEST_F(WindowTest, StopEndsAnEndlessWalkEveryWay) {
    struct StopCase {
        const char* name;
        std::function<void(TMainWindow&)> stop;
        // Set for a way that also closes the window, which then has to disappear and save its
        // settings.
        bool closes;
        // Set when the way leaves the focus in the find bar, which must still be open after the
        // stop.
        bool inFindBar = false;
    };
    // Alt+X has to stay last: it closes the window that all the cases share.
    const StopCase ways[] = {
        {"Esc", [](TMainWindow&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); },
         false},
        // Esc would close the find bar; a running command comes first.
        {"EscInTheFindBar",
         [](TMainWindow&) {
             // Ctrl+F moves the focus into the find bar, so the second line looks up the focus
             // again and sends Esc to the bar's field.
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
         },
         false, true},
        {"StopButton",
         [](TMainWindow& form) {
             QTest::mouseClick(TWindowParts(form).ToolBar2->widgetForAction(TWindowParts(form).acStop), Qt::LeftButton);
         },
         false},
        {"SnmpMenu",
         [](TMainWindow& form) {
             // The answer is queued before the click on the caption button, because that click
             // returns only when the menu is closed.
             QTimer::singleShot(0, &form, [&form] {
                 if (QMenu* menu = WaitForPopup()) ClickAction(menu, TWindowParts(form).acStop);
             });
             auto* button = TWindowParts(form).ToolBar1->widgetForAction(TWindowParts(form).MainMenu1[0]->menuAction());
             QTest::mouseClick(button, Qt::LeftButton);
         },
         false},
        {"AltX",
         [](TMainWindow&) {
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_X, Qt::AltModifier);
         },
         true},
    };
    for (const StopCase& way : ways) {
        SCOPED_TRACE(way.name);
        FakeAgent agent("127.0.0.1", 161, EndlessAgent(Endless));
        Type("tarnel", "127.0.0.1", QString::fromStdString(Endless));
        QElapsedTimer sinceStop;
        size_t listedAtStop = 0;
        bool stopEnabled = false;
        // The state is noted just before the stop, so the rows counted here are a lower limit for
        // the rows that remain.
        During(300, [&] {
            stopEnabled = Now().acStop->isEnabled();
            listedAtStop = static_cast<size_t>(Now().ListView1->model()->rowCount());
            sinceStop.start();
            way.stop(*FForm);
        });
        // A way that fails to stop fails the case below instead of running on.
        QTimer unstopped;
        // The timer belongs to this turn of the loop, so it is gone before the next case and
        // cannot stop that one's Walk.
        unstopped.setSingleShot(true);
        QObject::connect(&unstopped, &QTimer::timeout, Now().acStop, &QAction::trigger);
        unstopped.start(5000);
        Now().acWalk->trigger();
        WaitUntilIdle(*FForm);
        // The Walk has ended; a close then saves the settings and goes.
        EXPECT_LT(sinceStop.elapsed(), 200);
        if (way.closes) {
            // The close is finished only after the Walk has ended, so the window may still be
            // visible for a moment here.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !FForm->isVisible(); }, 5000));
        }
        EXPECT_TRUE(stopEnabled);
        EXPECT_GT(listedAtStop, 0u) << "no rows listed during the Walk";
        const size_t rows = static_cast<size_t>(Now().ListView1->model()->rowCount());
        // Replies that came between the count and the stop may have added rows, but none may be
        // lost.
        EXPECT_GE(rows, listedAtStop);
        // Equal counts mean that each request led to a row and that none followed the last one
        // listed.
        EXPECT_EQ(agent.RequestCount(), rows);
        // %L1 writes the count with the locale's separators, in an English locale 1,234 for 1234.
        EXPECT_EQ(Status(), QString("Stopped after %L1 objects").arg(rows));
        EXPECT_TRUE(Messages().isEmpty());
        // A stopped Walk enters the history, unlike one that failed.
        EXPECT_EQ(Items(Now().cbxOID), QStringList({QString::fromStdString(Endless)}));
        ExpectCommandLeftNoTrace();
        if (way.inFindBar) {
            // The bar stays open on the search; Esc, with nothing running, closes it.
            ASSERT_EQ(QApplication::focusWidget(), Now().FindBar1->Field());
            QTest::keyClick(Now().FindBar1->Field(), Qt::Key_Escape);
            EXPECT_FALSE(Now().FindBar1->isVisible());
        }
        if (way.closes) {
            // Closing frees the OID list. The settings file is searched for the OID to show that
            // the history was updated before it was saved.
            EXPECT_EQ(FForm->Catalog(), nullptr);
            EXPECT_TRUE(FileText(FFolder.filePath("tolvane.XML")).find(Endless) !=
                        std::string::npos)
                << "the histories were not saved";
        }
    }
}

// A slow Walk lists its rows as they come, says how far it got, keeps the
// newest row in view until the user scrolls away, and paints throughout.
TEST_F(WindowTest, RowsAndStatusShowWhileAWalkRuns) {
    FakeAgent agent("127.0.0.1", 161, SlowEndlessAgent(std::chrono::milliseconds(2)));
    Type("tarnel", "127.0.0.1", QString::fromStdString(Endless));
    TPaintCounter listPaints(*FForm, Now().ListView1->viewport());
    QStringList statuses;
    size_t rowsFirst = 0, rowsLater = 0;
    bool followed = false, stayedAway = false, waitCursor = false;
    QScrollBar* bar = Now().ListView1->verticalScrollBar();
    // The first sample is taken before the scroll bar is moved, as moving it changes what followed
    // would read.
    During(400, [&] {
        rowsFirst = static_cast<size_t>(Now().ListView1->model()->rowCount());
        statuses << Now().StatusBar1->Text();
        // A list that fits its viewport has value and maximum both at 0, so the first condition
        // keeps that from counting as following.
        followed = bar->maximum() > 0 && bar->value() == bar->maximum();
        // BusyCursor is the arrow with a small clock: something is running, yet the window can
        // still be used.
        waitCursor = FForm->cursor().shape() == Qt::BusyCursor;
        bar->setValue(0); // the user scrolls to the top
    });
    // Rows went on arriving for 400 ms after the scroll to the top. A list that still followed its
    // newest row would have left 0 by now.
    During(800, [&] {
        rowsLater = static_cast<size_t>(Now().ListView1->model()->rowCount());
        statuses << Now().StatusBar1->Text();
        stayedAway = bar->value() == 0;
        Now().acStop->trigger();
    });
    Now().acWalk->trigger();
    WaitUntilIdle(*FForm);

    EXPECT_GT(rowsFirst, 0u);
    EXPECT_GT(rowsLater, rowsFirst);
    EXPECT_TRUE(followed);
    EXPECT_TRUE(stayedAway);
    EXPECT_TRUE(waitCursor);
    ASSERT_EQ(statuses.size(), 2);
    const QRegularExpression walking(
        QString("^Walking %1 on 127\\.0\\.0\\.1: [0-9,]+ objects, 0\\.\\d s$")
            .arg(Endless.c_str()));
    for (const QString& status : statuses)
        EXPECT_TRUE(walking.match(status).hasMatch()) << status.toStdString();
    // The count or the time has to have moved on between the two samples.
    EXPECT_NE(statuses[0], statuses[1]);
    // Replies come far quicker than the window's paints: it paints anyway.
    EXPECT_GE(listPaints.Count, 5);
}

// The Walk runs beside the window: with the SNMP menu open, rows keep
// arriving and the status keeps counting; Stop in the menu ends it.
TEST_F(WindowTest, RowsKeepArrivingWhileTheSnmpMenuIsOpen) {
    FakeAgent agent("127.0.0.1", 161, SlowEndlessAgent(std::chrono::milliseconds(2)));
    Type("tarnel", "127.0.0.1", QString::fromStdString(Endless));
    int rowsAtOpen = -1, rowsLater = -1;
    bool menuOpen = false;
    During(200, [&] {
        // Queued before the click further down, which runs the menu's own loop; the timer fires
        // inside that loop.
        QTimer::singleShot(0, FForm.get(), [&] {
            QMenu* menu = WaitForPopup();
            menuOpen = menu == Now().MainMenu1[0];
            rowsAtOpen = Now().ListView1->model()->rowCount();
            // menu is captured by value because the function that holds it has returned when this
            // timer fires. The wait of 400 ms passes with the menu open, and the Walk has to go on
            // during it.
            QTimer::singleShot(400, FForm.get(), [&, menu] {
                rowsLater = Now().ListView1->model()->rowCount();
                EXPECT_TRUE(menu && menu->isVisible());
                if (menu) ClickAction(menu, Now().acStop);
            });
        });
        auto* button = Now().ToolBar1->widgetForAction(Now().MainMenu1[0]->menuAction());
        QTest::mouseClick(button, Qt::LeftButton);
    });
    W().acWalk->trigger();
    WaitUntilIdle(*FForm);
    EXPECT_TRUE(menuOpen);
    EXPECT_GT(rowsAtOpen, 0);
    // At about 2 ms a reply many more than ten could come in 400 ms; the low limit leaves room for
    // a slow machine.
    EXPECT_GT(rowsLater, rowsAtOpen + 10);
    EXPECT_GE(ShownRows(*FForm).size(), static_cast<size_t>(rowsLater));
    EXPECT_FALSE(FForm->CommandRunning());
}

// Input during a command is dropped, not replayed afterwards: three Ctrl+G,
// a click on Get and typing during a timeout leave one request and the boxes
// as they were.
TEST_F(WindowTest, InputDuringATimeoutIsNotReplayed) {
    // An empty script answers nothing, so the Get lasts until its time runs out.
    FakeAgent agent("127.0.0.1", 161, FakeScript{});
    Type("tarnel", "127.0.0.1", SysDescr);
    TPaintCounter paints(*FForm, Now().ListView1->viewport());
    During(200, [&] {
        for (int i = 0; i < 3; ++i)
            PressInWindow(Qt::Key_G, Qt::ControlModifier);
        QTest::mouseClick(Now().ToolBar2->widgetForAction(Now().acGet), Qt::LeftButton);
        QTest::keyClicks(Now().cbxOID->lineEdit(), "99");
        QTest::mouseClick(Now().cbxHost, Qt::LeftButton);
        // Asks for a repaint, so the paint count below depends on the window drawing itself and
        // not on something else needing it.
        Now().ListView1->viewport()->update();
    });
    Now().acGet->trigger();
    WaitUntilIdle(*FForm);
    Settle();
    // Input kept back for later would be delivered after the command. This pause gives it time to
    // show as a second request or a changed box.
    QTest::qWait(300);
    EXPECT_EQ(agent.RequestCount(), 1u);
    EXPECT_EQ(Now().cbxOID->currentText(), SysDescr);
    // The click on the Host box must not open its list, neither during the command nor after it.
    EXPECT_FALSE(Now().cbxHost->view()->isVisible());
    EXPECT_GT(paints.Count, 0);
    EXPECT_EQ(Status(), "No answer from 127.0.0.1 within 5 s: no agent there, or it does not take this community");
    EXPECT_TRUE(Messages().isEmpty());
    ExpectCommandLeftNoTrace();
}

// A completion list open as a Walk starts is closed, and one shown during it
// takes neither click nor key: the OID box and its history keep the OID walked.
TEST_F(WindowTest, CompletionListTakesNoInputWhileACommandRuns) {
    FakeAgent agent("127.0.0.1", 161, SlowEndlessAgent(std::chrono::milliseconds(2)));
    const QString walked = QString::fromStdString(Endless);
    // Both entries begin with the OID that is typed next, so the completion list opens with two
    // rows to pick from.
    SetHistory(Now().cbxOID, {walked + ".1", walked + ".2"});
    Type("tarnel", "127.0.0.1", "");
    QLineEdit* edit = Now().cbxOID->lineEdit();
    edit->setFocus();
    QTest::keyClicks(edit, walked);
    QCompleter* completer = Now().cbxOID->completer();
    QAbstractItemView* list = completer->popup();
    ASSERT_TRUE(list->isVisible());
    bool closedAtStart = false;
    QStringList textsAfterPicks;
    During(300, [&] {
        closedAtStart = !list->isVisible();
        // Two ways to pick, by mouse and by key. If either were taken, the box would change from
        // the OID walked to an entry ending in .1 or .2.
        const std::function<void()> picks[] = {
            [&] {
                const QRect second = list->visualRect(list->model()->index(1, 0));
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
            },
            [&] {
                QTest::keyClick(list, Qt::Key_Down);
                QTest::keyClick(list, Qt::Key_Return);
            },
        };
        for (const auto& pick : picks) {
            completer->complete(); // shown again, so the guard itself is tried
            EXPECT_TRUE(list->isVisible());
            pick();
            // Noted after each pick, so a failure tells which of the two got through.
            textsAfterPicks << Now().cbxOID->currentText();
        }
        Now().acStop->trigger();
    });
    Now().acWalk->trigger();
    WaitUntilIdle(*FForm);
    // The last pick may leave the list on the screen, and it would take the keys of whatever comes
    // next.
    list->hide();
    EXPECT_TRUE(closedAtStart);
    EXPECT_EQ(textsAfterPicks, QStringList({walked, walked}))
        << textsAfterPicks.join(", ").toStdString();
    EXPECT_EQ(Now().cbxOID->currentText(), walked);
    // value(0) gives an empty string for an empty history, so this fails cleanly where an index
    // would not.
    EXPECT_EQ(Items(Now().cbxOID).value(0), walked);
    EXPECT_GT(agent.RequestCount(), 0u);
}

// The status bar tells every outcome apart, and names the command that a
// failure box is about.
TEST_F(WindowTest, StatusBarTellsHowTheCommandEnded) {
    struct OutcomeCase {
        const char* name;
        FakeResponder agent;
        // A pointer to a member of TWindowParts, not to an action, so the table names the command
        // and the action is looked up when the case runs.
        QAction* TWindowParts::*command;
        const char* oid;
        QString status;
    };
    std::vector<RawBinding> table = SystemAndInterfaces();
    // Gives the agent an object after 1.3.6.1.9, as 10 follows 9 by number. The Walk of that base
    // then gets an answer outside it, not an error for the end of the table.
    table.push_back(IntegerBinding("1.3.6.1.10.1.0", 1));
    const OutcomeCase cases[] = {
        {"Get", TableAgent(table), &TWindowParts::acGet, SysDescr, "1 object"},
        {"NoSuchName", TableAgent(table), &TWindowParts::acGet, "1.3.6.1.2.1.1.9.0",
         "127.0.0.1 answered noSuchName for 1.3.6.1.2.1.1.9.0"},
        {"NothingUnder", TableAgent(table), &TWindowParts::acWalk, "1.3.6.1.9",
         "Nothing under 1.3.6.1.9"},
        {"GenErr", ErrorAgent(5, 1), &TWindowParts::acGet, SysDescr,
         "127.0.0.1 answered error genErr (5) at binding 1"},
        {"Walk", TableAgent(table), &TWindowParts::acWalk, "1.3.6.1.2.1.2.2.1.2", "3 objects in "},
        // The value "abc" breaks ifType's number decoder: a box, and the
        // command named.
        {"Failure", TableAgent({OctetsBinding("1.3.6.1.2.1.2.2.1.2.1", "lo"),
                                OctetsBinding("1.3.6.1.2.1.2.2.1.3.1", "abc")}),
         &TWindowParts::acWalk, "1.3.6.1.2.1.2.2.1", "Walk failed after 1 object"},
    };
    for (const OutcomeCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeAgent agent("127.0.0.1", 161, c.agent);
        Type("tarnel", "127.0.0.1", c.oid);
        (W().*c.command)->trigger();
        // Only the beginning is compared, because the status of a finished Walk goes on with the
        // time it took.
        EXPECT_TRUE(Status().startsWith(c.status)) << Status().toStdString();
        ExpectCommandLeftNoTrace();
    }
    // The messages were not cleared between the cases, so this also shows that the other five
    // ended without a box.
    EXPECT_EQ(Messages(), QStringList({"'abc' is not a valid integer value."}));
}

// ---------------------------------------------------------------------------
// Keys in the boxes

TEST_F(WindowTest, DeleteInADroppedDownHistoryDeletesTheHighlightedEntry) {
    SetHistory(W().cbxHost, {"10.0.0.1", "10.0.0.2", "10.0.0.3"});
    W().cbxHost->setEditText("127.0.0.1");
    QAbstractItemView* view = W().cbxHost->view();

    W().cbxHost->showPopup();
    ASSERT_TRUE(view->isVisible());
    // Row 1 is the second entry, 10.0.0.2. It goes from the history while the text in the box
    // stays as typed.
    view->setCurrentIndex(view->model()->index(1, 0));
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_EQ(Items(W().cbxHost), QStringList({"10.0.0.1", "10.0.0.3"}));
    EXPECT_EQ(W().cbxHost->currentText(), "127.0.0.1");

    // Nothing highlighted: nothing deleted.
    view->setCurrentIndex(QModelIndex());
    QTest::keyClick(view, Qt::Key_Delete);
    // The count is still two, and the list is still open as Delete arrives, so the key reached the
    // list and found nothing to act on.
    EXPECT_EQ(W().cbxHost->count(), 2);
    W().cbxHost->hidePopup();

    // With the list closed, Delete edits the text only.
    QLineEdit* edit = W().cbxHost->lineEdit();
    edit->setFocus();
    edit->setCursorPosition(0);
    QTest::keyClick(edit, Qt::Key_Delete);
    EXPECT_EQ(W().cbxHost->currentText(), "27.0.0.1");
    EXPECT_EQ(Items(W().cbxHost), QStringList({"10.0.0.1", "10.0.0.3"}));
}

// In a box the editing keys act on its text, as in any desktop text field;
// on the list, and from the menus and tool bar wherever the focus is, Copy
// and Select All act on the rows.
TEST_F(WindowTest, EditingKeysInABoxActOnItsTextAndTheCommandsOnTheRows) {
    StartAgent();
    Type("tarnel", "127.0.0.1", "1.3.6.1.2.1.1");
    W().acWalk->trigger();
    ASSERT_EQ(ShownRows(*FForm).size(), 4u);

    QLineEdit* edit = W().cbxOID->lineEdit();
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(edit->selectedText(), "1.3.6.1.2.1.1");
    // Ctrl+A belongs to Select All as well; no row may be selected while the box has the focus.
    EXPECT_TRUE(W().ListView1->selectionModel()->selectedRows().isEmpty());
    // A known text on the clipboard makes sure that the next check sees the copy and not something
    // left from earlier.
    QGuiApplication::clipboard()->setText("before");
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "1.3.6.1.2.1.1");
    QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(W().cbxOID->currentText(), "");
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    // Pasting twice into the emptied box gives the OID twice in a row, which shows that the cut
    // text stayed on the clipboard.
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(W().cbxOID->currentText(), "1.3.6.1.2.1.11.3.6.1.2.1.1");

    // The menu's commands act on the rows though the focus is in the box.
    W().acSelectAll->trigger();
    EXPECT_EQ(W().ListView1->selectionModel()->selectedRows().size(), 4);
    W().ListView1->clearSelection();
    // The row is selected through the selection model, which leaves the focus in the box. Copy
    // still has to take the row.
    W().ListView1->selectionModel()->select(W().ListView1->model()->index(0, 0),
                                            QItemSelectionModel::Select |
                                                QItemSelectionModel::Rows);
    W().acCopy->trigger();
    // The value is in quotation marks even without a comma inside, and the line ends with CR LF.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              "RFC1213-MIB,sysDescr.0,1.3.6.1.2.1.1.1.0,String,\"Fake agent\"\r\n");
    // On the list, the keys act on the rows.
    W().ListView1->setFocus();
    QTest::keyClick(W().ListView1, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(W().ListView1->selectionModel()->selectedRows().size(), 4);
}

// ---------------------------------------------------------------------------
// Closing

TEST_F(WindowTest, ExitByAltXFreesTheOIDListAndSavesTheSettings) {
    // The key goes to the list, where the focus starts, so the shortcut has to work for the whole
    // window.
    PressInWindow(Qt::Key_X, Qt::AltModifier);
    Settle();
    EXPECT_FALSE(FForm->isVisible());
    EXPECT_EQ(FForm->Catalog(), nullptr);
    QFile settings(FFolder.filePath("tolvane.XML"));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    // Looks only for the section, as the contents depend on what the window stores.
    EXPECT_TRUE(settings.readAll().contains("<Settings>"));
}

// Settings that cannot be saved: the reason is shown with the question, the
// window closes only when the user says so, and the file stays as it was.
TEST_F(WindowTest, FailedSaveAsksWhetherToCloseWithoutSaving) {
    struct FaultCase {
        const char* name;
        std::function<void(const QString& settings)> make;
    };
    // Each leaves something at the settings path that makes the save fail: a folder, XML that
    // breaks off in the middle, and a file of no length.
    const FaultCase faults[] = {
        {"FolderInItsPlace", [](const QString& settings) { ASSERT_TRUE(QDir().mkdir(settings)); }},
        {"BrokenFile", [](const QString& settings) { WriteFile(settings, "<Tolvane><Settings>"); }},
        {"EmptyFile", [](const QString& settings) { WriteFile(settings, ""); }},
    };
    for (const FaultCase& c : faults) {
        for (const QMessageBox::StandardButton reply : {QMessageBox::No, QMessageBox::Yes}) {
            SCOPED_TRACE(std::string(c.name) + (reply == QMessageBox::Yes ? " Yes" : " No"));
            // A folder and a window for each combination, so that one case's files and answers do
            // not reach the next.
            QTemporaryDir folder;
            const QString settings = folder.filePath("tolvane.XML");
            c.make(settings);
            // For the folder this is "(no file)" both before and after, so the comparison works
            // for all three faults.
            const std::string before = FileText(settings);
            TMainWindow form;
            form.SetExecutablePath(folder.filePath("tolvane"));
            auto* desktop = new TRecordingDesktop;
            desktop->Reply = [reply](const QMessageBox&) { return reply; };
            form.SetDesktop(std::unique_ptr<TDesktop>(desktop));
            form.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

            form.close();
            ASSERT_EQ(desktop->Dialogs.size(), 1u);
            // A reference into the recorded list. It is used only before the next close, which
            // records another dialog and may move the elements.
            const TShownDialog& question = desktop->Dialogs[0];
            // The reason first, then the question.
            EXPECT_FALSE(question.Text.startsWith("\n")) << question.Text.toStdString();
            // The text begins with the reason and ends with this question. The check before it
            // catches an empty reason, which would leave a line break in front.
            EXPECT_TRUE(question.Text.endsWith("\n\nThe settings could not be saved. Close "
                                               "without saving them?"))
                << question.Text.toStdString();
            EXPECT_EQ(question.Icon, QMessageBox::Warning);
            EXPECT_EQ(question.Format, Qt::PlainText);
            EXPECT_EQ(question.Title, "Tolvane");
            EXPECT_EQ(question.ButtonCount, 2);
            EXPECT_EQ(FileText(settings), before);
            if (reply == QMessageBox::Yes) {
                EXPECT_FALSE(form.isVisible());
                continue;
            }
            // The window lives on, with a usable OID list.
            EXPECT_TRUE(form.isVisible());
            // A close that goes through frees the OID list; after one that was called off the list
            // has to be there, or the Get below could name nothing.
            ASSERT_NE(form.Catalog(), nullptr);
            StartAgent();
            TWindowParts(form).acGet->trigger();
            EXPECT_EQ(ShownRows(form), std::vector<std::vector<std::string>>{SysDescrRow});
            // Frees port 161 for the next case that answers No and starts an agent.
            FAgent.reset();
            // Asked again at the next close, the user now agrees.
            desktop->Reply = [](const QMessageBox&) { return QMessageBox::Yes; };
            form.close();
            EXPECT_FALSE(form.isVisible());
        }
    }
}

// ---------------------------------------------------------------------------
// Commands handed to the export and Help menu code

TEST_F(WindowTest, ExportWritesTheListedRowsToTheFileChosenInTheDialog) {
    StartAgent();
    W().acGet->trigger();
    WaitUntilIdle(*FForm);
    QWidget* exportButton = W().ToolBar2->widgetForAction(W().acExport);

    // With no name in SaveAs the recorded dialog counts as cancelled, so one dialog is seen and no
    // file is written.
    QTest::mouseClick(exportButton, Qt::LeftButton); // cancelled
    ASSERT_EQ(FDesktop->Dialogs.size(), 1u);
    EXPECT_EQ(FDesktop->Dialogs[0].ObjectName, "SaveDialog1");
    EXPECT_EQ(FDesktop->Dialogs[0].Title, "Save As");
    EXPECT_EQ(FForm->SaveDialog().NameFilters(),
              QStringList({"Comma Separated (*.csv)", "Text (Tab Delimited)(*.txt)",
                           "Web Page (*.htm)", "XML (*.xml)"}));

    const QString csv = FFolder.filePath("rows.CSV");
    const QString html = FFolder.filePath("rows.html"); // not a form the program writes
    // Each export takes the next name: the first click gets the .CSV file, the second the .html
    // one.
    FDesktop->SaveAs = {csv, html};
    QTest::mouseClick(exportButton, Qt::LeftButton);
    // "rows.CSV" is written as comma separated, so the case of the extension does not matter.
    EXPECT_EQ(FileText(csv), "MIB,Name,OID,Type,Value\r\n"
                             "RFC1213-MIB,sysDescr.0,1.3.6.1.2.1.1.1.0,String,\"Fake agent\"\r\n");
    QTest::mouseClick(exportButton, Qt::LeftButton);
    // .html is not one of the kinds offered (.htm is), so no file appears, and no message either.
    EXPECT_EQ(FileText(html), "(no file)");
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
    EXPECT_EQ(FForm->SaveDialog().FileName, html); // kept for the next export
}

// The folder must exist: a name in a missing one is refused by the dialog
// itself, with the folder named, and nothing is written or remembered.
TEST_F(WindowTest, SaveDialogRefusesANameInAMissingFolder) {
    StartAgent();
    W().acGet->trigger();
    WaitUntilIdle(*FForm);
    const QString missing = FFolder.filePath("missing/rows.csv");
    FDesktop->SaveAs = {missing};
    W().acExport->trigger();
    // The save dialog itself is the first, the refusal is the second.
    ASSERT_EQ(FDesktop->Dialogs.size(), 2u);
    EXPECT_EQ(FDesktop->Dialogs[1].Text,
              QString("The folder \"%1\" does not exist.\nCheck the name and try again.")
                  .arg(FFolder.filePath("missing")));
    EXPECT_EQ(FDesktop->Dialogs[1].Format, Qt::PlainText);
    EXPECT_FALSE(QFile::exists(missing));
    // A name that was refused is not offered at the next export.
    EXPECT_TRUE(FForm->SaveDialog().FileName.isEmpty());

    // An existing folder's name, its leading "/" included, is taken and kept.
    const QString kept = FFolder.filePath("rows.csv");
    // Makes sure that the name is a full path, since the check on the leading "/" would otherwise
    // prove nothing.
    ASSERT_TRUE(kept.startsWith('/'));
    FDesktop->SaveAs = {kept};
    W().acExport->trigger();
    EXPECT_EQ(FForm->SaveDialog().FileName, kept);
    EXPECT_NE(FileText(kept), "(no file)");
}

// Replacing a file is asked first, in plain text whatever the name holds; the
// old file stays when the user says no.
TEST_F(WindowTest, SaveDialogAsksBeforeReplacingAFile) {
    StartAgent();
    W().acGet->trigger();
    WaitUntilIdle(*FForm);
    // A valid file name that would be shown as a heading if the box read it as rich text.
    const QString name = FFolder.filePath("<h1>rows.csv");
    WriteFile(name, "old");
    // No has to come first: it leaves the old file in place, so that the question comes up again
    // for Yes.
    for (const QMessageBox::StandardButton reply : {QMessageBox::No, QMessageBox::Yes}) {
        FDesktop->Dialogs.clear();
        FDesktop->Reply = [reply](const QMessageBox&) { return reply; };
        FDesktop->SaveAs = {name};
        W().acExport->trigger();
        ASSERT_EQ(FDesktop->Dialogs.size(), 2u);
        // The question names the file without its folder.
        EXPECT_EQ(FDesktop->Dialogs[1].Text,
                  "<h1>rows.csv already exists.\nDo you want to replace it?");
        EXPECT_EQ(FDesktop->Dialogs[1].Format, Qt::PlainText);
        if (reply == QMessageBox::No) {
            EXPECT_EQ(FileText(name), "old");
        }
    }
    // After Yes the file begins with the caption line in place of "old".
    EXPECT_EQ(FileText(name).substr(0, 4), "MIB,");
}

TEST_F(WindowTest, RealSaveDialogIsShownAndItsChoiceExported) {
    // Takes the place of the recording desktop, so that a real QFileDialog opens; the timer below
    // answers it.
    FForm->SetDesktop(std::make_unique<TDesktop>());
    StartAgent();
    W().acGet->trigger();
    WaitUntilIdle(*FForm);
    const QString chosen = FFolder.filePath("rows.txt");
    QString title;
    // answer has to stay alive until the export has returned, because its timer is what closes the
    // dialog.
    const auto answer = AnswerDialog<QFileDialog>(FForm.get(), [&](QFileDialog* dialog) {
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        title = dialog->windowTitle();
        // Typed into the name field, as selectFile() leaves a focused field alone.
        auto* name = dialog->template findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        name->setText(chosen);
        // accept() is protected in QFileDialog, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    W().acExport->trigger();
    EXPECT_EQ(title, "Save As");
    // The extension .txt chooses the tab-delimited form; the value keeps its quotation marks there
    // as well.
    EXPECT_EQ(FileText(chosen),
              "MIB\tName\tOID\tType\tValue\r\n"
              "RFC1213-MIB\tsysDescr.0\t1.3.6.1.2.1.1.1.0\tString\t\"Fake agent\"\r\n");
    EXPECT_EQ(FForm->SaveDialog().FileName, chosen);
}

TEST_F(WindowTest, SaveDialogGivesANameWithoutExtensionThatOfTheChosenKind) {
    StartAgent();
    W().acGet->trigger();
    WaitUntilIdle(*FForm);
    FDesktop->SaveAs = {FFolder.filePath("rows")}; // the first kind, comma separated, is selected
    W().acExport->trigger();
    EXPECT_EQ(FForm->SaveDialog().FileName, FFolder.filePath("rows.csv"));
    // The caption line is 23 characters, and CR LF makes it 25.
    EXPECT_EQ(FileText(FFolder.filePath("rows.csv")).substr(0, 25), "MIB,Name,OID,Type,Value\r\n");
}

// The value "abc" breaks ifType's number decoder, and the failing row stays
// listed without its value; the page still has a cell for it, left empty.
TEST_F(WindowTest, RowsOfAWalkThatFailedOnAValueExportAsAPage) {
    StartAgent({OctetsBinding("1.3.6.1.2.1.2.2.1.2.1", "lo"),
                OctetsBinding("1.3.6.1.2.1.2.2.1.3.1", "abc")});
    Type("tarnel", "127.0.0.1", "1.3.6.1.2.1.2.2.1");
    W().acWalk->trigger();
    WaitUntilIdle(*FForm);
    const TResultRows& rows = FForm->ResultList().Rows();
    ASSERT_EQ(rows.size(), 2u);
    // Four texts are MIB, Name, OID and Type. The value is missing altogether here, not present
    // and empty.
    ASSERT_EQ(rows[1].TextCount(), 4u) << "the failing row is listed with its value";
    const QString page = FFolder.filePath("rows.htm");
    FDesktop->SaveAs = {page};
    W().acExport->trigger();
    EXPECT_EQ(Messages(), QStringList({"'abc' is not a valid integer value."}));
    EXPECT_EQ(Status(), "Exported 2 rows to " + page);
    // Builds the expected end of the page: a cell for each of the four texts, an empty fifth cell,
    // then the end of the row and of the table. A page that wrote only the texts it has would be
    // one cell short.
    std::string lastRow = "<tr>\r\n";
    for (size_t i = 0; i < rows[1].TextCount(); ++i)
        lastRow += "<td>\r\n" + std::string(rows[1].Text(i)) + "\r\n</td>\r\n";
    lastRow += "<td>\r\n\r\n</td>\r\n</tr>\r\n</table>\r\n";
    // Searched for inside the page, so the markup before the last row is not tied down here.
    EXPECT_NE(FileText(page).find(lastRow), std::string::npos) << FileText(page);
}

TEST_F(WindowTest, HelpMenuCommandsShowTheirDialogsThroughTheDesktop) {
    {
        TVersionCheckOptions options;
        options.ServerUrl = "http://127.0.0.1:1"; // refused at once
        options.TimeoutMs = 3000;
        FForm->SetVersionCheckOptions(options);
    }

    W().acQuenmark->trigger();
    // This command opens an address and no dialog, which is why only three dialogs are counted
    // below.
    EXPECT_EQ(FDesktop->Urls, std::vector<QUrl>({QUrl(MakerWebSiteAddress)}));
    W().acAbout->trigger();
    W().acHelp->trigger();
    W().acCheckVersion->trigger();
    WaitUntilIdle(*FForm);
    // In the order triggered: the About box, the help viewer, and the message of the failed
    // version check.
    ASSERT_EQ(FDesktop->Dialogs.size(), 3u);
    EXPECT_EQ(FDesktop->Dialogs[0].ClassName, "TAboutBox");
    EXPECT_EQ(FDesktop->Dialogs[1].ObjectName, "HelpViewer") << "the help file was not found";
    EXPECT_EQ(FDesktop->Messages(), QStringList({"Unable to check version."}));
    // Still the one address from the first command, so the failed check opened none.
    EXPECT_EQ(FDesktop->Urls.size(), 1u);
}

// Check Version is stopped as Get and Walk are: a close meanwhile ends the
// wait at once, shows no box, and then closes the window.
TEST_F(WindowTest, CloseDuringCheckVersionStopsItAndCloses) {
    QTcpServer silent; // takes the connection and never answers
    // Port 0 lets the system pick a free one, read back with serverPort(). A listening socket is
    // enough for the connection to succeed, so the check goes on to wait for an answer.
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    {
        TVersionCheckOptions options;
        options.ServerUrl = QString("http://127.0.0.1:%1").arg(silent.serverPort());
        options.TimeoutMs = 5000;
        FForm->SetVersionCheckOptions(options);
    }
    QString statusDuring;
    QElapsedTimer sinceClose;
    // The status is read before the close, while the check is still waiting.
    During(300, [&] {
        statusDuring = Now().StatusBar1->Text();
        sinceClose.start();
        FForm->close();
    });
    W().acCheckVersion->trigger();
    WaitUntilIdle(*FForm);
    // The limit is well below the 5000 ms timeout, so a check that simply ran out of time cannot
    // pass.
    EXPECT_LT(sinceClose.elapsed(), 2000) << "the check was not stopped";
    EXPECT_EQ(statusDuring, "Checking the version");
    EXPECT_TRUE(FDesktop->Dialogs.empty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !FForm->isVisible(); }, 2000));
}

// ---------------------------------------------------------------------------
// Texts from outside are shown as text

const char* const MarkupTexts[] = {
    "<b>bold</b>",
    "<img src=\"/usr/share/pixmaps/debian-logo.png\" width=20000 height=20000>",
    "<a href='http://x.invalid/?c=tarnel'><h1>CLICK</h1></a>",
};

// A table of 6315 characters: 300 rows of 21 each and 15 for the outer tags. It tries the cutting
// of long texts together with the markup.
QString Table300() {
    QString table = "<table>";
    for (int i = 0; i < 300; ++i)
        table += "<tr><td>row</td></tr>";
    return table + "</table>";
}

TEST_F(WindowTest, FailureTextsAreShownAsPlainText) {
    QStringList texts(std::begin(MarkupTexts), std::end(MarkupTexts));
    texts << Table300();
    for (const QString& text : texts) {
        SCOPED_TRACE(text.left(60).toStdString());
        FDesktop->Dialogs.clear();
        // Thrown inside RunGuarded, so the text takes the same way to the box as a real failure.
        FForm->RunGuarded([&] { throw Exception(text.toLocal8Bit().toStdString()); });
        ASSERT_EQ(FDesktop->Dialogs.size(), 1u);
        // The format is checked and not only the text, as a box left to guess would read these as
        // rich text.
        EXPECT_EQ(FDesktop->Dialogs[0].Format, Qt::PlainText);
        // A text too long for the screen is cut, the same way for any box.
        EXPECT_EQ(FDesktop->Dialogs[0].Text,
                  ShortBoxText(QString::fromStdString(WithFullStop(text.toStdString()))));
    }
}

// An agent's value that breaks a number decoder reaches the error box as it
// stands: a link in it is no link, its heading no heading.
TEST_F(WindowTest, AgentTextInAFailureIsNoMarkup) {
    // The third text, with both a link and a heading. The agent sends it as the value of an
    // ifType, which should be a number.
    const std::string hostile = MarkupTexts[2];
    FakeAgent agent("127.0.0.1", 161,
                    FakeScript{{FromAgent(
                        BuildGetResponse({OctetsBinding("1.3.6.1.2.1.2.2.1.3.1", hostile)}))}});
    Type("tarnel", "127.0.0.1", "1.3.6.1.2.1.2.2.1.3.1");
    QString shownAs;
    FDesktop->OnDialog = [&](QDialog& dialog) {
        // "qt_msgbox_label" is the name Qt gives the label that holds a message box's main text.
        // Its format is what decides how the text is drawn.
        auto* text = dialog.findChild<QLabel*>("qt_msgbox_label");
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->textFormat(), Qt::PlainText);
        shownAs = text->text();
    };
    W().acGet->trigger();
    WaitUntilIdle(*FForm);
    // The agent's text stands between the quotation marks unchanged, with nothing escaped or
    // removed.
    EXPECT_EQ(shownAs, QString("'%1' is not a valid integer value.").arg(hostile.c_str()));
}

// ---------------------------------------------------------------------------
// Captions and labels

TEST_F(WindowTest, CaptionsAreTheProgramsOwn) {
    // The window system appends a display name set for the application to
    // every caption that does not end in it; the program sets none, so the
    // display name follows the application's name.
    EXPECT_EQ(QGuiApplication::applicationName(), "Tolvane");
    // While no display name is set, Qt returns the application's name for it. After this change it
    // has to read "Probe"; a display name set anywhere would show instead.
    QGuiApplication::setApplicationName("Probe");
    const QString displayName = QGuiApplication::applicationDisplayName();
    // Put back before the check, as the name belongs to the whole process and later tests rely on
    // it.
    QGuiApplication::setApplicationName("Tolvane");
    EXPECT_EQ(displayName, "Probe");
    EXPECT_EQ(FForm->windowTitle(), "Tolvane");
}

TEST_F(WindowTest, NoLabelCoversABox) {
    for (const QLabel* label : W().Panel1->findChildren<QLabel*>()) {
        for (const QComboBox* combo : W().Panel1->findChildren<QComboBox*>()) {
            // A label lying over a box would take the clicks meant for it, even where its text is
            // not drawn.
            EXPECT_FALSE(label->geometry().intersects(combo->geometry()))
                << label->objectName().toStdString() << " covers "
                << combo->objectName().toStdString() << " (label " << label->geometry().left()
                << "+" << label->width() << ", box at " << combo->geometry().left() << ")";
        }
        // The whole text is drawn in the room the label has.
        EXPECT_GE(label->width(), label->sizeHint().width()) << label->objectName().toStdString();
    }
    // A click at a box's very left edge reaches the box (the version box
    // would open its list: the widget there is enough).
    for (QComboBox* combo : {W().cbxCommunity, W().cbxHost, W().cbxOID,
                             static_cast<QComboBox*>(W().cbxVersion)}) {
        SCOPED_TRACE(combo->objectName().toStdString());
        // Takes the focus away from the box of the previous turn, so that the click has to move
        // it.
        W().ListView1->setFocus();
        // Two pixels inside the left edge, halfway down: the place a label that is too wide would
        // cover first.
        const QPoint edge(combo->geometry().left() + 2, combo->geometry().center().y());
        // childAt returns the topmost, innermost widget at the point, so an overlapping label
        // would be found here instead of the box or its editor.
        QWidget* hit = W().Panel1->childAt(edge);
        ASSERT_NE(hit, nullptr);
        EXPECT_TRUE(hit == combo || combo->isAncestorOf(hit));
        if (!combo->isEditable()) continue;
        // The point is converted because mouseClick expects it in the coordinates of the widget it
        // clicks.
        QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(W().Panel1, edge));
        EXPECT_TRUE(combo == QApplication::focusWidget() ||
                    combo->isAncestorOf(QApplication::focusWidget()));
    }
}

// Each access key focuses its box; none is taken twice.
TEST_F(WindowTest, AccessKeysFocusTheirBoxes) {
    const std::pair<Qt::Key, QWidget*> keys[] = {
        {Qt::Key_C, W().cbxCommunity},
        {Qt::Key_H, W().cbxHost},
        {Qt::Key_O, W().cbxOID},
        {Qt::Key_V, W().cbxVersion},
    };
    for (const auto& [key, box] : keys) {
        SCOPED_TRACE(box->objectName().toStdString());
        // Each key starts from the list, so a key that does nothing cannot pass on the focus left
        // by the one before.
        W().ListView1->setFocus();
        PressInWindow(key, Qt::AltModifier);
        QWidget* focus = QApplication::focusWidget();
        EXPECT_TRUE(focus == box || box->isAncestorOf(focus));
    }
}

TEST_F(WindowTest, Version2cWalkAndGetListTheirRowsAndTheVersionIsKept) {
    StartAgent();
    // Chosen from the keyboard: Alt+V, then the next entry.
    PressInWindow(Qt::Key_V, Qt::AltModifier);
    // The box has the focus after the access key, and one step down goes from 1 to 2c without
    // opening its list.
    PressInWindow(Qt::Key_Down, Qt::NoModifier);
    ASSERT_EQ(W().cbxVersion->currentText(), "2c");

    Type("tarnel", "127.0.0.1", "1.3.6.1.2.1.1");
    PressInWindow(Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(ShownOIDs(*FForm),
              (std::vector<std::string>{SysDescr, "1.3.6.1.2.1.1.2.0", "1.3.6.1.2.1.1.3.0",
                                        "1.3.6.1.2.1.1.5.0"}));
    // One bulk request lists the subtree and goes past it.
    ASSERT_EQ(FAgent->RequestCount(), 1u);
    const auto request = ParseMessage(FAgent->Requests()[0].octets);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->fields.version, Version2cField);
    EXPECT_EQ(request->fields.pduTag, GetBulkRequestTag);
    // In a GetBulk request the place of the error index holds max-repetitions, so this says that
    // up to 25 objects are asked for at once.
    EXPECT_EQ(request->fields.errorIndex, 25);
    EXPECT_TRUE(Status().startsWith("4 objects in")) << Status().toStdString();
    ExpectCommandLeftNoTrace();

    Type("tarnel", "127.0.0.1", "1.3.6.1.2.1.1.99.0");
    PressInWindow(Qt::Key_G, Qt::ControlModifier);
    // Version 2c reports a missing object inside a normal answer, so it is listed as a row with
    // the exception as its type. Under version 1 the same question is answered with an error and
    // the list stays empty.
    EXPECT_EQ(ShownRows(*FForm), (std::vector<std::vector<std::string>>{
                                     {"", "", "1.3.6.1.2.1.1.99.0", "noSuchObject", ""}}));
    EXPECT_EQ(Status(), "127.0.0.1 has no object 1.3.6.1.2.1.1.99.0");

    // The choice outlives the window.
    FForm->close();
    Settle();
    // The end tag in the searched text also fixes the place: the version comes last in the
    // settings.
    EXPECT_NE(FileText(FFolder.filePath("tolvane.XML")).find("<Version>2c</Version></Settings>"),
              std::string::npos);
    // The new window has only the settings file to learn the version from.
    OpenWindow();
    EXPECT_EQ(W().cbxVersion->currentText(), "2c");
}

} // namespace
