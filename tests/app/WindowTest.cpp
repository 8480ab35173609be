// The main window driven as a user drives it (keys, menus, tool buttons, the
// list's shortcut menu) against a scripted agent on 127.0.0.1:161 inside the
// test's own network namespace.
#include "WindowTestSupport.h"
#include "about/Maker.h"
#include "app/Application.h"
#include "app/ResultListModel.h"
#include "core/Exceptions.h"
#include "platform/Desktop.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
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

const std::vector<std::string> SysDescrRow = {"RFC1213-MIB", "sysDescr.0", SysDescr, "String",
                                              "Fake agent"};

class WindowTest : public WindowFixture {
protected:
    void StartAgent(std::vector<RawBinding> table = SystemAndInterfaces()) {
        FAgent = std::make_unique<FakeAgent>("127.0.0.1", 161, TableAgent(std::move(table)));
    }
    void PressInWindow(Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : FForm.get(), key, modifiers);
    }
    void ExpectCommandLeftNoTrace() {
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_FALSE(FForm->SnmpClient1.Active());
        EXPECT_TRUE(FForm->StatusBar1->currentMessage().isEmpty());
        EXPECT_FALSE(FForm->CommandRunning());
    }

    std::unique_ptr<FakeAgent> FAgent;
};

// Answers the modal dialog of type T that owner shows, as a user would, from
// a timer that keeps trying until the dialog is gone. A dialog answered while
// it was still being shown is shown again, so that its loop can end.
template <typename T>
std::unique_ptr<QTimer> AnswerDialog(QWidget* owner, std::function<void(T*)> answer) {
    auto timer = std::make_unique<QTimer>();
    QObject::connect(timer.get(), &QTimer::timeout, [owner, answer] {
        T* dialog = owner->findChild<T*>();
        if (!dialog) return;
        if (!dialog->isVisible()) dialog->show();
        answer(dialog);
    });
    timer->start(50);
    return timer;
}

// ---------------------------------------------------------------------------
// The window as it opens

TEST_F(WindowTest, OpensWithItsDesignedControls) {
    EXPECT_EQ(FForm->windowTitle(), "Tolvane");
    EXPECT_EQ(FForm->size(), QSize(562, 263));
    EXPECT_EQ(FForm->font().family(), "Tahoma");
    EXPECT_EQ(FForm->font().pixelSize(), 13);
    EXPECT_EQ(FForm->CoolBar1->height(), 56);
    EXPECT_EQ(FForm->Panel1->height(), 73);
    EXPECT_EQ(FForm->StatusBar1->height(), 19);
    EXPECT_TRUE(FForm->StatusBar1->currentMessage().isEmpty());

    // The settings file keeps the boxes in the window's component order.
    QStringList order;
    for (const QComboBox* combo : FForm->findChildren<QComboBox*>())
        order << combo->objectName();
    EXPECT_EQ(order, QStringList({"cbxHost", "cbxCommunity", "cbxOID"}));

    struct BoxCase {
        QComboBox* combo;
        QLabel* label;
        QString labelText;
        QString text;
        QRect geometry;
    };
    for (const BoxCase& c : {
             BoxCase{FForm->cbxCommunity,
                     FForm->lblCommunity,
                     "&Community:",
                     "tarnel",
                     {80, 8, 145, 24}},
             BoxCase{FForm->cbxHost, FForm->lblHost, "&Host:", "127.0.0.1", {80, 40, 145, 24}},
             BoxCase{FForm->cbxOID, FForm->lblOID, "&OID:", SysDescr, {320, 8, 145, 24}},
         }) {
        SCOPED_TRACE(c.combo->objectName().toStdString());
        EXPECT_TRUE(c.combo->isEditable());
        EXPECT_EQ(c.combo->currentText(), c.text);
        EXPECT_EQ(c.combo->count(), 0);
        EXPECT_EQ(c.combo->geometry(), c.geometry);
        EXPECT_EQ(c.label->text(), c.labelText);
        EXPECT_EQ(c.label->buddy(), c.combo);
    }
    EXPECT_EQ(FForm->lblCommunity->pos(), QPoint(8, 12));
    EXPECT_EQ(FForm->lblHost->pos(), QPoint(8, 44));
    EXPECT_EQ(FForm->lblOID->pos(), QPoint(248, 12));

    const QHeaderView* header = FForm->ListView1->header();
    const QStringList captions = {"MIB", "Name", "OID", "Type", "Value"};
    const int widths[] = {75, 75, 150, 100, 125};
    ASSERT_EQ(header->count(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(FForm->ListView1->model()->headerData(i, Qt::Horizontal).toString(), captions[i]);
        EXPECT_EQ(header->sectionSize(i), widths[i]);
    }
    EXPECT_EQ(FForm->ListView1->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(FForm->ListView1->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(FForm->ListView1->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_FALSE(FForm->ListView1->rootIsDecorated());
    EXPECT_TRUE(FForm->ListView1->uniformRowHeights());
    const QPalette palette = FForm->ListView1->palette();
    EXPECT_EQ(palette.color(QPalette::Inactive, QPalette::Highlight),
              palette.color(QPalette::Active, QPalette::Highlight));

    EXPECT_NE(FForm->OIDList(), nullptr);
}

TEST_F(WindowTest, FocusStartsOnTheListAndTabGoesCommunityHostOID) {
    const auto holdsFocus = [](QWidget* widget) {
        QWidget* focus = QApplication::focusWidget();
        return focus == widget || widget->isAncestorOf(focus);
    };
    EXPECT_TRUE(holdsFocus(FForm->ListView1));
    for (QWidget* next :
         {static_cast<QWidget*>(FForm->cbxCommunity), static_cast<QWidget*>(FForm->cbxHost),
          static_cast<QWidget*>(FForm->cbxOID)}) {
        PressInWindow(Qt::Key_Tab, Qt::NoModifier);
        EXPECT_TRUE(holdsFocus(next)) << next->objectName().toStdString();
    }
}

struct ActionCase {
    const char* name;
    const char* caption;
    const char* hint;
    int picture;
    QKeySequence shortcut;
    int tag;
};

TEST_F(WindowTest, ActionsCarryTheirCaptionsPicturesAndShortcuts) {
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
    };
    ASSERT_EQ(FForm->ActionList1.size(), std::size(cases));
    ASSERT_EQ(FForm->ImageList1.size(), 10u);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const ActionCase& c = cases[i];
        const QAction* action = FForm->ActionList1[i];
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
            EXPECT_EQ(action->icon().pixmap(16, 16).toImage(),
                      FForm->ImageList1[static_cast<size_t>(c.picture)].pixmap(16, 16).toImage());
        }
        EXPECT_EQ(action->shortcut(), c.shortcut);
        EXPECT_EQ(action->property("Tag").toInt(), c.tag);
    }
    EXPECT_FALSE(FForm->acQuenmark->text().isEmpty());
    for (const QIcon& picture : FForm->ImageList1)
        EXPECT_EQ(picture.pixmap(16, 16).size(), QSize(16, 16));
}

TEST_F(WindowTest, IconsDrawTheirOwnFilesInEverySize) {
    const QList<QSize> sizes = {{16, 16}, {32, 32}, {48, 48}, {64, 64}, {128, 128}};
    for (const QIcon& icon : {ProgramIcon(), FForm->windowIcon(), QApplication::windowIcon()}) {
        EXPECT_FALSE(icon.isNull());
        EXPECT_EQ(icon.availableSizes(), sizes);
        for (const QSize& size : sizes) {
            SCOPED_TRACE(size.width());
            const QImage file(QString(":/icons/tolvane-%1.png").arg(size.width()));
            ASSERT_FALSE(file.isNull());
            EXPECT_EQ(
                icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                file.convertToFormat(QImage::Format_ARGB32_Premultiplied));
            EXPECT_EQ(icon.actualSize(size), size);
        }
        // A size between two files is scaled from one of them.
        EXPECT_EQ(icon.pixmap(24, 24).size(), QSize(24, 24));
        EXPECT_FALSE(icon.pixmap(32, 32, QIcon::Disabled).isNull());
        EXPECT_NE(icon.pixmap(32, 32, QIcon::Disabled).toImage(), icon.pixmap(32, 32).toImage());
    }
    const QImage get(":/icons/2-get.png");
    ASSERT_FALSE(get.isNull());
    EXPECT_EQ(FForm->acGet->icon().pixmap(16, 16).toImage().convertToFormat(
                  QImage::Format_ARGB32_Premultiplied),
              get.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    EXPECT_EQ(FForm->acGet->icon().availableSizes(), QList<QSize>{QSize(16, 16)});
}

QStringList Entries(const QWidget* owner) {
    QStringList names;
    for (const QAction* action : owner->actions())
        names << (action->isSeparator() ? "-" : action->objectName());
    return names;
}

TEST_F(WindowTest, MenusAndToolBarsListTheirActionsInOrder) {
    ASSERT_EQ(FForm->MainMenu1.size(), 2u);
    EXPECT_EQ(FForm->MainMenu1[0]->title(), "SNMP");
    EXPECT_EQ(
        Entries(FForm->MainMenu1[0]),
        QStringList({"acGet", "acWalk", "-", "acCopy", "acSelectAll", "acExport", "-", "acExit"}));
    EXPECT_EQ(FForm->MainMenu1[1]->title(), "Help");
    EXPECT_EQ(Entries(FForm->MainMenu1[1]),
              QStringList({"acHelp", "acQuenmark", "acCheckVersion", "-", "acAbout"}));
    EXPECT_EQ(Entries(FForm->PopupMenu1),
              QStringList({"acExport", "acCopy", "acSelectAll", "-", "acGet", "acWalk"}));

    QStringList captions;
    for (QAction* action : FForm->ToolBar1->actions()) {
        captions << action->text();
        auto* button = qobject_cast<QToolButton*>(FForm->ToolBar1->widgetForAction(action));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->popupMode(), QToolButton::InstantPopup);
        EXPECT_GE(button->width(), 40);
    }
    EXPECT_EQ(captions, QStringList({"SNMP", "Help"}));

    QStringList buttons;
    for (QAction* action : FForm->ToolBar2->actions())
        buttons << (action->objectName().isEmpty() ? "|" : action->objectName());
    EXPECT_EQ(buttons, QStringList({"acGet", "acWalk", "|", "acExport", "acCopy", "acSelectAll"}));
    EXPECT_EQ(FForm->ToolBar2->toolButtonStyle(), Qt::ToolButtonIconOnly);
}

// ---------------------------------------------------------------------------
// Get, four ways

struct WayCase {
    const char* name;
    std::function<void(TForm1&)> run;
};

QMenu* WaitForPopup() {
    for (int i = 0; i < 100; ++i) {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
            if (menu->isVisible()) return menu;
        QTest::qWait(10);
    }
    return nullptr;
}

void ClickAction(QMenu* menu, QAction* action) {
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
}

const WayCase GetWays[] = {
    {"Shortcut",
     [](TForm1&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_G, Qt::ControlModifier); }},
    {"ToolButton",
     [](TForm1& form) {
         QTest::mouseClick(form.ToolBar2->widgetForAction(form.acGet), Qt::LeftButton);
     }},
    {"SnmpMenu",
     [](TForm1& form) {
         // The caption button's menu runs modally: answer it from inside.
         QTimer::singleShot(0, &form, [&form] {
             if (QMenu* menu = WaitForPopup()) ClickAction(menu, form.acGet);
         });
         auto* button = form.ToolBar1->widgetForAction(form.MainMenu1[0]->menuAction());
         QTest::mouseClick(button, Qt::LeftButton);
     }},
    {"ShortcutMenu",
     [](TForm1& form) {
         const QPoint at(20, 20);
         QContextMenuEvent request(QContextMenuEvent::Mouse, at,
                                   form.ListView1->viewport()->mapToGlobal(at));
         QCoreApplication::sendEvent(form.ListView1->viewport(), &request);
         QMenu* menu = WaitForPopup();
         ASSERT_EQ(menu, form.PopupMenu1);
         ClickAction(menu, form.acGet);
     }},
};

void PrintTo(const WayCase& way, std::ostream* out) {
    *out << way.name;
}

class GetWayTest : public WindowTest, public ::testing::WithParamInterface<WayCase> {};

TEST_P(GetWayTest, ListsTheObjectAndPutsTheTextsOnTopOfTheHistories) {
    StartAgent();
    SetHistory(FForm->cbxHost, {"10.1.1.1"});
    Type("tarnel", "127.0.0.1", SysDescr);
    GetParam().run(*FForm);
    Settle();

    EXPECT_EQ(ShownRows(*FForm), std::vector<std::vector<std::string>>{SysDescrRow});
    EXPECT_EQ(Items(FForm->cbxCommunity), QStringList({"tarnel"}));
    EXPECT_EQ(Items(FForm->cbxHost), QStringList({"127.0.0.1", "10.1.1.1"}));
    EXPECT_EQ(Items(FForm->cbxOID), QStringList({SysDescr}));
    EXPECT_EQ(FAgent->RequestCount(), 1u);
    EXPECT_TRUE(FMessages.isEmpty());
    ExpectCommandLeftNoTrace();
}

INSTANTIATE_TEST_SUITE_P(Ways, GetWayTest, ::testing::ValuesIn(GetWays),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Walk

TEST_F(WindowTest, WalkListsTheSubtreeInOneBatchAndStopsAtItsEnd) {
    StartAgent();
    Type("tarnel", "127.0.0.1", "1.3.6.1.2.1.1");
    QSignalSpy inserted(&FForm->ResultList(), &QAbstractItemModel::rowsInserted);
    PressInWindow(Qt::Key_W, Qt::ControlModifier);

    EXPECT_EQ(
        ShownRows(*FForm),
        (std::vector<std::vector<std::string>>{
            SysDescrRow,
            {"RFC1213-MIB", "sysObjectID.0", "1.3.6.1.2.1.1.2.0", "OID", "1.3.6.1.4.1.8072.3.2.10"},
            {"RFC1213-MIB", "sysUpTime.0", "1.3.6.1.2.1.1.3.0", "Timeticks", "12345"},
            {"RFC1213-MIB", "sysName.0", "1.3.6.1.2.1.1.5.0", "String", "agent-name"},
        }));
    EXPECT_EQ(inserted.count(), 1);
    // Four objects and the one that left the subtree.
    EXPECT_EQ(FAgent->RequestCount(), 5u);
    EXPECT_EQ(Items(FForm->cbxOID), QStringList({"1.3.6.1.2.1.1"}));
    ExpectCommandLeftNoTrace();
}

TEST_F(WindowTest, WalkTestsTheBaseAsTextAndDropsOneTrailingZero) {
    StartAgent();
    struct WalkCase {
        const char* typed;
        std::vector<std::string> oids;
    };
    const WalkCase cases[] = {
        {SysDescr, {SysDescr}},
        // A text test: .10 and .11 begin with the base ".1"; the next column
        // does not.
        {"1.3.6.1.2.1.2.2.1.2.1", {"1.3.6.1.2.1.2.2.1.2.10", "1.3.6.1.2.1.2.2.1.2.11"}},
        {"1.3.6.1.2.1.2.2.1.3",
         {"1.3.6.1.2.1.2.2.1.3.1", "1.3.6.1.2.1.2.2.1.3.10", "1.3.6.1.2.1.2.2.1.3.11"}},
    };
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.typed);
        Type("tarnel", "127.0.0.1", c.typed);
        FForm->acWalk->trigger();
        EXPECT_EQ(ShownOIDs(*FForm), c.oids);
    }
    EXPECT_EQ(ShownRows(*FForm).at(0).at(4), "softwareLoopback(24)");
    EXPECT_EQ(ShownRows(*FForm).at(1).at(4), "ethernet-csmacd(6)");
}

TEST_F(WindowTest, WalkWhoseFirstAnswerLeavesTheBaseListsNothingButKeepsTheTexts) {
    StartAgent();
    Type("tarnel", "127.0.0.1", "1.3.6.1.2.1.1.4");
    FForm->acWalk->trigger();
    EXPECT_TRUE(ShownRows(*FForm).empty());
    EXPECT_EQ(Items(FForm->cbxOID), QStringList({"1.3.6.1.2.1.1.4"}));
}

TEST_F(WindowTest, WalkEndsWhenTheAgentDoesNotGoForward) {
    struct AgentCase {
        const char* name;
        std::function<std::string(const std::string& asked, int64_t id)> answer;
    };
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
        FakeAgent agent("127.0.0.1", 161, FakeResponder([&c](const std::string& request) {
                            const auto message = ParseMessage(request);
                            return std::optional<std::string>(
                                c.answer(message->bindings.at(0).oid, message->fields.requestId));
                        }));
        Type("tarnel", "127.0.0.1", "1.3.6.1.2.1.1");
        FForm->acWalk->trigger();
        EXPECT_EQ(ShownRows(*FForm).size(), 1u);
        EXPECT_EQ(agent.RequestCount(), 2u);
        EXPECT_TRUE(FMessages.isEmpty());
        ExpectCommandLeftNoTrace();
    }
}

// ---------------------------------------------------------------------------
// Texts

TEST_F(WindowTest, HistoryMatchIgnoresCaseAndKeepsTheStoredText) {
    StartAgent();
    SetHistory(FForm->cbxCommunity, {"public", "tarnel"});
    Type("TARNEL", "127.0.0.1", SysDescr);
    FForm->acGet->trigger();
    EXPECT_EQ(Items(FForm->cbxCommunity), QStringList({"tarnel", "public"}));
    EXPECT_EQ(FForm->cbxCommunity->currentText(), "tarnel");
}

TEST_F(WindowTest, TypedTextsTravelAsLocaleOctetsAndValuesKeepTheirOctets) {
    const std::string octets = "caf\xC3\xA9 \xFF!";
    StartAgent({OctetsBinding(SysDescr, octets)});
    Type(QString::fromUtf8("t\xC3\xA4rnel"), "127.0.0.1", SysDescr);
    FForm->acGet->trigger();

    const auto requests = FAgent->Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(ParseMessage(requests[0].octets)->fields.community,
              QString::fromUtf8("t\xC3\xA4rnel").toLocal8Bit().toStdString());
    ASSERT_EQ(FForm->ResultList().Rows().size(), 1u);
    EXPECT_EQ(FForm->ResultList().Rows()[0].SubItem(3), octets);
    EXPECT_EQ(FForm->ListView1->model()->index(0, 4).data().toString(),
              QString::fromLocal8Bit(octets.data(), static_cast<qsizetype>(octets.size())));
}

// ---------------------------------------------------------------------------
// No answer and failures

TEST_F(WindowTest, NoAgentOnThePortGivesAnEmptyListAndNoMessage) {
    StartAgent();
    FForm->acGet->trigger();
    ASSERT_EQ(ShownRows(*FForm).size(), 1u);
    FAgent.reset();
    SetHistory(FForm->cbxOID, {"1.3.6.1.2.1.1.5.0"});
    Type("tarnel", "127.0.0.1", SysDescr);

    FForm->acGet->trigger();
    EXPECT_TRUE(ShownRows(*FForm).empty());
    EXPECT_TRUE(FMessages.isEmpty());
    EXPECT_EQ(Items(FForm->cbxOID), QStringList({"1.3.6.1.2.1.1.5.0"}));
    ExpectCommandLeftNoTrace();
}

TEST_F(WindowTest, GetOfAnObjectTheAgentLacksIsLikeNoAnswer) {
    StartAgent();
    Type("tarnel", "127.0.0.1", "1.3.6.1.2.1.1.9.0");
    FForm->acGet->trigger();
    EXPECT_TRUE(ShownRows(*FForm).empty());
    EXPECT_EQ(FForm->cbxOID->count(), 0);
    EXPECT_TRUE(FMessages.isEmpty());
}

TEST_F(WindowTest, FullStopIsAddedWhenTheLastOctetSortsAfterADot) {
    const std::pair<std::string, std::string> cases[] = {
        {"Invalid class parameter", "Invalid class parameter."},
        {"List index out of bounds (0)", "List index out of bounds (0)"},
        {"Ends with a dot.", "Ends with a dot."},
        {"Socket Error # 10040\nMessage too long", "Socket Error # 10040\nMessage too long."},
        {"digit 9", "digit 9."},
        {"comma,", "comma,"},
        {"caf\xC3\xA9", "caf\xC3\xA9."},
        {"", ""},
    };
    for (const auto& [message, shown] : cases)
        EXPECT_EQ(TForm1::WithFullStop(message), shown);

    FForm->RunGuarded([] { throw EAbort("silent"); });
    EXPECT_TRUE(FMessages.isEmpty());
    FForm->RunGuarded([] { throw EConvertError("'x' is not a valid integer value"); });
    EXPECT_EQ(FMessages, QStringList({"'x' is not a valid integer value."}));
}

TEST_F(WindowTest, SenderThatIsNoActionFailsAfterOpeningAndLeavesNothingBehind) {
    QObject notAnAction;
    FForm->RunGuarded([&] { FForm->acGetExecute(&notAnAction); });
    EXPECT_EQ(FMessages, QStringList({"Invalid class parameter."}));
    EXPECT_EQ(FForm->cbxOID->count(), 0);
    ExpectCommandLeftNoTrace();
    // The window is still usable.
    StartAgent();
    FForm->acGet->trigger();
    EXPECT_EQ(ShownRows(*FForm).size(), 1u);
}

TEST_F(WindowTest, FailureInTheMiddleOfAWalkKeepsTheRowsSoFar) {
    struct FaultCase {
        const char* name;
        std::vector<RawBinding> table; // answered in order, one per request
        size_t rows;
        const char* message;
    };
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
        FMessages.clear();
        FakeScript script;
        for (const RawBinding& binding : c.table)
            script.push_back({FromAgent(BuildGetResponse({binding}))});
        script.push_back({FromAgent(BuildGetResponse({}))});
        FakeAgent agent("127.0.0.1", 161, script);
        Type("tarnel", "127.0.0.1", "1.3.6.1.2.1.2.2.1");
        FForm->acWalk->trigger();

        EXPECT_EQ(FMessages, QStringList({c.message}));
        ASSERT_EQ(ShownRows(*FForm).size(), c.rows);
        EXPECT_EQ(ShownRows(*FForm)[0],
                  (std::vector<std::string>{"RFC1213-MIB", "ifDescr.1", "1.3.6.1.2.1.2.2.1.2.1",
                                            "String", "lo"}));
        EXPECT_EQ(FForm->cbxOID->count(), 0);
        ExpectCommandLeftNoTrace();
    }
    EXPECT_EQ(ShownRows(*FForm)[1],
              (std::vector<std::string>{"RFC1213-MIB", "ifType.1", "1.3.6.1.2.1.2.2.1.3.1",
                                        "String", ""}));
}

TEST_F(WindowTest, RealMessageBoxIsTitledTolvaneWithTheErrorIconAndOK) {
    TForm1* form = FForm.get();
    FForm->ShowFailureMessage = [form](const QString& text) { form->ShowErrorBox(text); };
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    const auto answer = AnswerDialog<QMessageBox>(FForm.get(), [&](QMessageBox* box) {
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttons = box->standardButtons();
        box->button(QMessageBox::Ok)->click();
    });
    QObject notAnAction;
    FForm->RunGuarded([&] { FForm->acGetExecute(&notAnAction); });
    EXPECT_EQ(title, "Tolvane");
    EXPECT_EQ(text, "Invalid class parameter.");
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_EQ(buttons, QMessageBox::Ok);
}

// ---------------------------------------------------------------------------
// While a command waits

TEST_F(WindowTest, WindowPaintsWhileWaitingAndHoldsRequestsUntilTheCommandEnds) {
    FakeAgent agent("127.0.0.1", 161,
                    FakeScript{{FromAgent(BuildGetResponse({OctetsBinding(SysDescr, "slow")}),
                                          std::chrono::milliseconds(600))},
                               {FromAgent(BuildGetResponse({OctetsBinding(SysDescr, "next")}))}});
    bool sawRunning = false, sawWaitCursor = false, listStayed = false;
    QTimer during;
    during.setSingleShot(true);
    QObject::connect(&during, &QTimer::timeout, [&] {
        sawRunning = FForm->CommandRunning();
        sawWaitCursor = QApplication::overrideCursor() &&
                        QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        FForm->ListView1->viewport()->update();
        FForm->acGet->trigger(); // held
        FForm->close();          // held
        listStayed = FForm->OIDList() != nullptr && FForm->isVisible();
    });
    struct PaintCounter : QObject {
        TForm1* form = nullptr;
        int count = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint && form->CommandRunning()) ++count;
            return false;
        }
    } counter;
    counter.form = FForm.get();
    FForm->ListView1->viewport()->installEventFilter(&counter);
    during.start(100);

    FForm->acGet->trigger();
    EXPECT_TRUE(sawRunning);
    EXPECT_TRUE(sawWaitCursor);
    EXPECT_TRUE(listStayed);
    EXPECT_GT(counter.count, 0);
    FForm->ListView1->viewport()->removeEventFilter(&counter);
    EXPECT_EQ(ShownRows(*FForm).at(0).at(4), "slow");
    EXPECT_EQ(agent.RequestCount(), 1u);

    // The held Get runs, then the held close.
    for (int i = 0; i < 50 && FForm->isVisible(); ++i)
        QTest::qWait(20);
    EXPECT_EQ(agent.RequestCount(), 2u);
    EXPECT_EQ(ShownRows(*FForm).at(0).at(4), "next");
    EXPECT_FALSE(FForm->isVisible());
    EXPECT_EQ(FForm->OIDList(), nullptr);
}

// ---------------------------------------------------------------------------
// Keys in the boxes

TEST_F(WindowTest, DeleteInADroppedDownHistoryDeletesTheHighlightedEntry) {
    SetHistory(FForm->cbxHost, {"10.0.0.1", "10.0.0.2", "10.0.0.3"});
    FForm->cbxHost->setEditText("127.0.0.1");
    QAbstractItemView* view = FForm->cbxHost->view();

    FForm->cbxHost->showPopup();
    ASSERT_TRUE(view->isVisible());
    view->setCurrentIndex(view->model()->index(1, 0));
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_EQ(Items(FForm->cbxHost), QStringList({"10.0.0.1", "10.0.0.3"}));
    EXPECT_EQ(FForm->cbxHost->currentText(), "127.0.0.1");

    // Nothing highlighted: nothing deleted.
    view->setCurrentIndex(QModelIndex());
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_EQ(FForm->cbxHost->count(), 2);
    FForm->cbxHost->hidePopup();

    // With the list closed, Delete edits the text only.
    QLineEdit* edit = FForm->cbxHost->lineEdit();
    edit->setFocus();
    edit->setCursorPosition(0);
    QTest::keyClick(edit, Qt::Key_Delete);
    EXPECT_EQ(FForm->cbxHost->currentText(), "27.0.0.1");
    EXPECT_EQ(Items(FForm->cbxHost), QStringList({"10.0.0.1", "10.0.0.3"}));
}

TEST_F(WindowTest, CtrlCAndCtrlAInABoxActOnTheListRows) {
    StartAgent();
    Type("tarnel", "127.0.0.1", "1.3.6.1.2.1.1");
    FForm->acWalk->trigger();
    ASSERT_EQ(ShownRows(*FForm).size(), 4u);

    QLineEdit* edit = FForm->cbxOID->lineEdit();
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(FForm->ListView1->selectionModel()->selectedRows().size(), 4);
    EXPECT_TRUE(edit->selectedText().isEmpty());

    FForm->ListView1->clearSelection();
    FForm->ListView1->selectionModel()->select(FForm->ListView1->model()->index(0, 0),
                                               QItemSelectionModel::Select |
                                                   QItemSelectionModel::Rows);
    QGuiApplication::clipboard()->setText("before");
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              "RFC1213-MIB,sysDescr.0,1.3.6.1.2.1.1.1.0,String,\"Fake agent\"\r\n");
}

// ---------------------------------------------------------------------------
// Closing

TEST_F(WindowTest, ExitByAltXFreesTheOIDListAndSavesTheSettings) {
    PressInWindow(Qt::Key_X, Qt::AltModifier);
    Settle();
    EXPECT_FALSE(FForm->isVisible());
    EXPECT_EQ(FForm->OIDList(), nullptr);
    QFile settings(FFolder.filePath("tolvane.XML"));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_TRUE(settings.readAll().contains("<Settings>"));
}

TEST_F(WindowTest, WindowThatSurvivesAFailedSaveKeepsAUsableOIDList) {
    QTemporaryDir folder;
    {
        QFile broken(folder.filePath("tolvane.XML"));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("<Tolvane><Settings>");
    }
    TForm1 form;
    form.ExecutablePath = folder.filePath("tolvane");
    QStringList messages;
    form.ShowFailureMessage = [&messages](const QString& text) { messages << text; };
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    form.close();
    EXPECT_EQ(messages.size(), 1);
    EXPECT_TRUE(form.isVisible());
    ASSERT_NE(form.OIDList(), nullptr);

    StartAgent();
    form.acGet->trigger();
    EXPECT_EQ(ShownRows(form), std::vector<std::vector<std::string>>{SysDescrRow});
}

// ---------------------------------------------------------------------------
// Commands handed to the export and Help menu code

std::string FileText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return "(no file)";
    return file.readAll().toStdString();
}

TEST_F(WindowTest, ExportWritesTheListedRowsToTheFileChosenInTheDialog) {
    StartAgent();
    FForm->acGet->trigger();
    QString chosen;
    int shown = 0;
    FForm->SaveDialog1.Run = [&](TSaveDialog& dialog, QWidget* parent) {
        ++shown;
        EXPECT_EQ(parent, FForm.get());
        EXPECT_EQ(dialog.NameFilters(),
                  QStringList({"Comma Separated (*.csv)", "Text (Tab Delimited)(*.txt)",
                               "Web Page (*.htm)"}));
        if (chosen.isEmpty()) return false;
        dialog.FileName = chosen;
        return true;
    };
    QWidget* exportButton = FForm->ToolBar2->widgetForAction(FForm->acExport);

    QTest::mouseClick(exportButton, Qt::LeftButton); // cancelled
    EXPECT_EQ(shown, 1);
    chosen = FFolder.filePath("rows.CSV");
    QTest::mouseClick(exportButton, Qt::LeftButton);
    EXPECT_EQ(FileText(chosen),
              "MIB,Name,OID,Type,Value\r\n"
              "RFC1213-MIB,sysDescr.0,1.3.6.1.2.1.1.1.0,String,\"Fake agent\"\r\n");
    chosen = FFolder.filePath("rows.html"); // not a form the program writes
    QTest::mouseClick(exportButton, Qt::LeftButton);
    EXPECT_EQ(FileText(chosen), "(no file)");
    EXPECT_TRUE(FMessages.isEmpty());
    EXPECT_EQ(FForm->SaveDialog1.FileName, chosen); // kept for the next export
}

TEST_F(WindowTest, RealSaveDialogIsShownAndItsChoiceExported) {
    StartAgent();
    FForm->acGet->trigger();
    const QString chosen = FFolder.filePath("rows.txt");
    const auto answer = AnswerDialog<QFileDialog>(FForm.get(), [&](QFileDialog* dialog) {
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        // Typed into the name field, as selectFile() leaves a focused field alone.
        auto* name = dialog->template findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        name->setText(chosen);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    FForm->acExport->trigger();
    EXPECT_EQ(FileText(chosen),
              "MIB\tName\tOID\tType\tValue\r\n"
              "RFC1213-MIB\tsysDescr.0\t1.3.6.1.2.1.1.1.0\tString\t\"Fake agent\"\r\n");
    EXPECT_EQ(FForm->SaveDialog1.FileName, chosen);
}

TEST_F(WindowTest, RealSaveDialogGivesANameWithoutExtensionThatOfTheChosenKind) {
    StartAgent();
    FForm->acGet->trigger();
    const auto answer = AnswerDialog<QFileDialog>(FForm.get(), [&](QFileDialog* dialog) {
        auto* name = dialog->template findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        name->setText(FFolder.filePath("rows")); // the first kind, comma separated, is selected
        QMetaObject::invokeMethod(dialog, "accept");
    });
    FForm->acExport->trigger();
    EXPECT_EQ(FForm->SaveDialog1.FileName, FFolder.filePath("rows.csv"));
    EXPECT_EQ(FileText(FFolder.filePath("rows.csv")).substr(0, 25), "MIB,Name,OID,Type,Value\r\n");
}

class RecordingDesktop : public TDesktop {
public:
    int ExecDialog(QDialog& dialog) override {
        QString text;
        if (auto* box = qobject_cast<QMessageBox*>(&dialog)) text = box->text();
        Dialogs << QString(dialog.metaObject()->className()) + ":" + text;
        return QDialog::Accepted;
    }
    void OpenUrl(const QUrl& url) override { Urls << url.toString(); }
    QStringList Dialogs;
    QStringList Urls;
};

TEST_F(WindowTest, HelpMenuCommandsShowTheirDialogsThroughTheDesktop) {
    auto* desktop = new RecordingDesktop;
    FForm->Desktop.reset(desktop);
    FForm->VersionCheckOptions.ServerUrl = "http://127.0.0.1:1"; // refused at once
    FForm->VersionCheckOptions.TimeoutMs = 3000;

    FForm->acQuenmark->trigger();
    EXPECT_EQ(desktop->Urls, QStringList({MakerWebSiteAddress}));
    FForm->acAbout->trigger();
    FForm->acHelp->trigger();
    FForm->acCheckVersion->trigger();
    ASSERT_EQ(desktop->Dialogs.size(), 3);
    EXPECT_EQ(desktop->Dialogs[0], "TAboutBox:");
    EXPECT_FALSE(desktop->Dialogs[1].startsWith("QMessageBox")) << "the help file was not found";
    EXPECT_EQ(desktop->Dialogs[2], "QMessageBox:Unable to check version.");
    EXPECT_EQ(desktop->Urls.size(), 1);
    EXPECT_TRUE(FMessages.isEmpty());
}

} // namespace
