// SPDX-License-Identifier: GPL-3.0-or-later
// What a new user meets first: a window that fits the screen and its
// columns, a status bar that keeps the last outcome and shows all of it, a
// refused command that leaves the list alone, Back and Forward through the
// lists, a clipboard a spreadsheet pastes as cells, and a plain line when
// there is no display.
#include "WindowTestSupport.h"
#include "app/StatusLine.h"
#include "app/VersionBox.h"
#include "io/Delimited.h"
#include "support/Process.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QScreen>
#include <QTest>
#include <QToolBar>
#include <QTreeView>
#include <algorithm>
#include <functional>
#include <map>

using namespace testsupport;
using namespace windowtest;

namespace {

std::vector<RawBinding> SystemGroup() {
    return {
        OctetsBinding("1.3.6.1.2.1.1.1.0", "Fake agent, \"quoted\" & <tagged>"),
        OidBinding("1.3.6.1.2.1.1.2.0", "1.3.6.1.4.1.8072.3.2.10"),
        UnsignedBinding("1.3.6.1.2.1.1.3.0", 0x43, 12345),
        OctetsBinding("1.3.6.1.2.1.1.5.0", "agent-name"),
    };
}

// The agent is a member of this class, so it is destroyed before the members of the base fixture.
class WindowFirstHourTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // Port 161 lies in the range that Linux normally reserves for privileged processes, so the
        // test needs that right where it runs.
        FAgent = std::make_unique<FakeAgent>("127.0.0.1", 161, TableAgent(SystemGroup()));
    }
    // Returns only when the window is idle, so a caller can read the rows and the status as final.
    void Run(QAction* action, const QString& oid) {
        Type("tarnel", "127.0.0.1", oid);
        action->trigger();
        WaitUntilIdle(*FForm);
    }
    // Looks for the receiver in this order: the widget with the focus inside an open popup, the
    // popup itself, the application's focus widget, the window. Settle then lets the events that
    // the key caused take effect before the caller looks.
    void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // An open menu takes the keys, as it grabs the keyboard.
        QWidget* target = QApplication::activePopupWidget();
        if (target && target->focusWidget()) target = target->focusWidget();
        if (!target) target = QApplication::focusWidget();
        QTest::keyClick(target ? target : FForm.get(), Qt::Key(key), modifiers);
        Settle();
    }
    // The whole text as last set; the label may hold a shortened copy of it.
    QString Status() const { return W().StatusBar1->Text(); }
    // Found by object name, so it is null if the label is renamed; callers assert it before use.
    QLabel* StatusLabel() const { return FForm->findChild<QLabel*>("StatusText1"); }

    std::unique_ptr<FakeAgent> FAgent;
};

// ---------------------------------------------------------------------------
// The window fits

TEST_F(WindowFirstHourTest, FirstStartTakesTwoThirdsOfTheScreenCentredWithColumnsThatFit) {
    // The wait's result is dropped on purpose: if the window never fits, the checks below fail and
    // print the real numbers.
    const QRect area = FForm->screen()->availableGeometry();
    (void)QTest::qWaitFor([&] { return area.contains(FForm->frameGeometry()); });
    const QRect frame = FForm->frameGeometry();
    // A window manager's frame adds a few pixels each way.
    EXPECT_NEAR(frame.width(), area.width() * 2 / 3, 30);
    // The height gets twice the width's tolerance because a title bar adds more than the side
    // borders. On an available area of 1200 x 900 the frame has to be 800 wide within 30 and 600
    // high within 60.
    EXPECT_NEAR(frame.height(), area.height() * 2 / 3, 60);
    // manhattanLength adds both distances, so 40 pixels off sideways and 30 down already fails.
    EXPECT_LE((frame.center() - area.center()).manhattanLength(), 60);

    const QTreeView* list = W().ListView1;
    const QHeaderView* header = list->header();
    const QFontMetrics metrics(list->font());
    // One long sample for each of the first four columns, in column order. Value has none, as it
    // takes the remaining width.
    const char* const longest[] = {
        "RFC1213-MIB", "ifHCInOctets.1001",
        "1.3.6.1.4.1.8072.1.3.2.4.1.2.6.115.121.115.108.111.103.1.2.3.4.5.6.7.8.9.10",
        "NetworkAddress"};
    for (int column = 0; column < 4; ++column) {
        SCOPED_TRACE(longest[column]);
        // Strictly greater, since a cell needs some margin around its text.
        EXPECT_GT(header->sectionSize(column), metrics.horizontalAdvance(longest[column]));
    }
    // Where the screen is too small for the four, the list scrolls sideways;
    // given room, Value takes what is left.
    int four = 0;
    for (int column = 0; column < 4; ++column)
        four += header->sectionSize(column);
    if (list->viewport()->width() < four + 100) {
        // Widens the window by just what is missing. With columns of 700 in a viewport of 600 it
        // grows by 200, which gives the viewport 800 and leaves Value 100.
        FForm->resize(FForm->width() + four + 100 - list->viewport()->width(), FForm->height());
        (void)QTest::qWaitFor([&] { return list->viewport()->width() >= four + 100; });
    }
    // Equality rules out both an empty strip after the last column and a list that has to scroll
    // sideways.
    const auto valueReachesTheEdge = [&] {
        return header->sectionPosition(4) + header->sectionSize(4) == list->viewport()->width();
    };
    EXPECT_TRUE(valueReachesTheEdge());
    const int valueWidth = header->sectionSize(4);
    // The 120 new pixels have to go to Value alone; a share given to another column would leave it
    // short of valueWidth + 120.
    FForm->resize(FForm->width() + 120, FForm->height());
    EXPECT_TRUE(QTest::qWaitFor([&] { return header->sectionSize(4) == valueWidth + 120; }))
        << header->sectionSize(4);
    EXPECT_TRUE(valueReachesTheEdge());
}

TEST_F(WindowFirstHourTest, TheNarrowestWindowIsWhatTheQueryPanelNeeds) {
    // Asks for far less than the layout allows, so the width that results is the window's own
    // minimum.
    FForm->resize(100, FForm->height());
    Settle();
    (void)QTest::qWaitFor([&] { return FForm->width() < 562; });
    const TWindowParts w = W();
    // QRect::right() is the last pixel inside, hence the 1 added below: a box at 320 that is 145
    // wide has right() 464 and ends at 465.
    const int boxesEnd = std::max({w.cbxOID->geometry().right(), w.cbxVersion->geometry().right(),
                                   w.cbxHost->geometry().right()}) +
                         1;
    EXPECT_LT(FForm->width(), 562) << "no fixed tool bar holds it wide";
    // The boxes set the lower bound and the next check the upper one: no box is cut, and at most
    // 40 pixels are left beside them.
    EXPECT_GE(w.Panel1->width(), boxesEnd);
    EXPECT_LE(FForm->width(), boxesEnd + 40);
    for (const QToolBar* bar : {w.ToolBar1, w.ToolBar2})
        EXPECT_LE(bar->width(), FForm->width());
}

// ---------------------------------------------------------------------------
// The status bar

TEST_F(WindowFirstHourTest, ALongStatusIsCutWithAnEllipsisAndItsToolTipShowsItAll) {
    TStatusLine* status = W().StatusBar1;
    // The 300 added letters make the text wider than the label, so that it has to be cut.
    const QString whole = QString("Exported 6 rows to /home/user/") + QString(300, 'x') + ".csv";
    status->ShowText(whole);
    Settle();
    QLabel* label = StatusLabel();
    ASSERT_NE(label, nullptr);
    // U+2026 is the single ellipsis character, so three full stops would not pass.
    EXPECT_TRUE(label->text().endsWith(QChar(0x2026))) << label->text().toStdString();
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width());
    // Only the label's copy is cut; the tool tip and Text() both keep the whole string.
    EXPECT_EQ(label->toolTip(), whole);
    EXPECT_EQ(status->Text(), whole);

    // Given room, the whole text shows again.
    status->ShowText("1 object");
    Settle();
    EXPECT_EQ(label->text(), "1 object");
}

TEST_F(WindowFirstHourTest, OpeningAMenuLeavesTheLastOutcomeInTheStatusBar) {
    Run(W().acGet, "1.3.6.1.2.1.1.5.0");
    ASSERT_EQ(Status(), "1 object");
    // The focus is put on the list so that F10 starts from there and not from a text box.
    W().ListView1->setFocus();
    Press(Qt::Key_F10);
    ASSERT_NE(QApplication::activePopupWidget(), nullptr) << "F10 opens the first menu";
    Press(Qt::Key_Down); // its first command's hint shows
    Press(Qt::Key_Escape);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(Status(), "1 object");
    // QStatusBar hides its ordinary widgets while a temporary message shows. An empty message and
    // a visible label together prove that the menu hint is gone; Text() alone would not notice a
    // hint on top.
    EXPECT_TRUE(W().StatusBar1->currentMessage().isEmpty()) << "a hint still covers it";
    const QLabel* label = StatusLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->text(), "1 object");
}

// ---------------------------------------------------------------------------
// One focus

// The last focus event each watched widget had: a line edit draws its frame
// and caret between a FocusIn and a FocusOut.
class TFocusEvents : public QObject {
public:
    // Each widget starts from its present focus state, so ShowsFocus has an answer before the
    // first event arrives.
    explicit TFocusEvents(std::vector<QWidget*> widgets) {
        for (QWidget* widget : widgets) {
            widget->installEventFilter(this);
            FLast[widget] = widget->hasFocus() ? QEvent::FocusIn : QEvent::FocusOut;
        }
    }
    // Throws for a widget that was not given to the constructor.
    bool ShowsFocus(QWidget* widget) const { return FLast.at(widget) == QEvent::FocusIn; }

protected:
    // Watches the combo boxes and not their line edits: an editable QComboBox is the focus proxy
    // of its line edit, so the focus events go to the box. Returning false lets every event
    // through to the widget.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            FLast[static_cast<QWidget*>(watched)] = event->type();
        return false;
    }

private:
    std::map<QObject*, QEvent::Type> FLast;
};

TEST_F(WindowFirstHourTest, AfterAHistoryListOnlyTheBoxWithTheFocusShowsIt) {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "the focus after a popup shows only under a window manager";
    const TWindowParts w = W();
    // Two of the three entries begin with "127", so typing "12" opens the completion list.
    SetHistory(w.cbxHost, {"127.0.0.1", "10.0.0.1", "127.0.0.2"});
    QWidget* host = w.cbxHost->lineEdit();
    QWidget* oid = w.cbxOID->lineEdit();
    struct Case {
        const char* name;
        std::function<void()> open;
    };
    // Opens a list, then closes it with key, as a user would.
    const auto closed = [this](std::function<void()> open, Qt::Key key) {
        // open and key are captured by value because the returned function outlives the call. If
        // no popup comes, the assertion leaves this function only, and the key is not pressed.
        return [this, open, key] {
            open();
            ASSERT_TRUE(
                QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
            Press(key);
        };
    };
    const std::function<void()> complete = [&] { QTest::keyClicks(host, "12"); };
    const std::function<void()> dropDown = [&] {
        QTest::keyClick(host, Qt::Key_Down, Qt::AltModifier);
    };
    const Case cases[] = {
        {"the completion list open", complete},
        {"the dropped-down list open", dropDown},
        {"the completion list closed", closed(complete, Qt::Key_Escape)},
        {"the dropped-down list closed", closed(dropDown, Qt::Key_Escape)},
        {"an entry chosen", closed(dropDown, Qt::Key_Return)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty box makes "12" the whole typed text, so the same entries are offered in each
        // case.
        w.cbxHost->setEditText("");
        host->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return host->hasFocus(); }));
        // Made after the Host box has the focus, so that box starts as focused and needs a real
        // FocusOut to pass.
        TFocusEvents events({w.cbxHost, w.cbxOID});
        c.open();
        Settle();
        // Alt+O is the access key of the OID box. In the first two cases a list is still open, and
        // Press sends the key to that list.
        Press(Qt::Key_O, Qt::AltModifier);
        (void)QTest::qWaitFor([&] { return oid->hasFocus(); });
        Settle();
        EXPECT_TRUE(oid->hasFocus());
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "a list stays open";
        // hasFocus() says where the focus is; these say which event each box received last. A box
        // that missed its FocusOut would go on drawing a caret beside the real one.
        EXPECT_TRUE(events.ShowsFocus(w.cbxOID));
        EXPECT_FALSE(events.ShowsFocus(w.cbxHost)) << "the Host box still draws its caret";
        // Closes whatever a failed case left open, so that it cannot disturb the next one.
        w.cbxHost->hidePopup();
        if (QWidget* popup = QApplication::activePopupWidget()) popup->hide();
        Settle();
    }
}

// ---------------------------------------------------------------------------
// A refused command

TEST_F(WindowFirstHourTest, ACommandRefusedBeforeSendingLeavesTheListAndTheStatus) {
    Run(W().acWalk, "1.3.6.1.2.1.1");
    const auto listed = ShownRows(*FForm);
    ASSERT_EQ(listed.size(), 4u);
    const QString status = Status();
    struct Case {
        const char* host;
        const char* oid;
    };
    const Case cases[] = {
        {"127.0.0.1", "sysDescrr"},     // a mistyped name
        {"127.0.0.1", "1.3.6.1.2.x"},   // no OID
        {"127.0.0.1:99999", "sysName"}, // a port past the last
        {"[::1", "sysName"},            // an unclosed bracket
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.host) + " " + c.oid);
        const qsizetype before = Messages().size();
        const size_t requests = FAgent->RequestCount();
        // The lists are compared straight after the trigger, with no wait: a text refused before
        // sending starts nothing to wait for.
        for (QAction* command : {W().acGet, W().acWalk}) {
            Type("tarnel", c.host, c.oid);
            command->trigger();
            EXPECT_EQ(ShownRows(*FForm), listed);
            EXPECT_EQ(Status(), status);
        }
        // One message box for Get and one for Walk. The request count below stays the same, so the
        // refusal came before anything was sent.
        EXPECT_EQ(Messages().size(), before + 2);
        EXPECT_EQ(FAgent->RequestCount(), requests);
    }
}

// ---------------------------------------------------------------------------
// Back and Forward

TEST_F(WindowFirstHourTest, BackAndForwardGoThroughTheListsWithTheirStatus) {
    EXPECT_FALSE(FForm->findChild<QAction*>("acBack")->isEnabled());
    Run(W().acWalk, "1.3.6.1.2.1.1");
    const auto walk = ShownRows(*FForm);
    const QString walkStatus = Status();
    ASSERT_EQ(walk.size(), 4u);

    // "Get this object" on the second row replaces the Walk's list.
    W().ListView1->setCurrentIndex(W().ListView1->model()->index(1, 0));
    W().acGetThisObject->trigger();
    const auto get = ShownRows(*FForm);
    ASSERT_EQ(get.size(), 1u);
    // A Get of the listed instance gives the same five texts as the Walk gave for it.
    EXPECT_EQ(get[0], walk[1]);
    EXPECT_EQ(Status(), "1 object");

    W().ListView1->setFocus();
    Press(Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(ShownRows(*FForm), walk);
    EXPECT_EQ(Status(), walkStatus);
    Press(Qt::Key_Left, Qt::AltModifier); // nothing before the first list
    EXPECT_EQ(ShownRows(*FForm), walk);
    W().cbxHost->setFocus(); // the keys work from the boxes too
    Press(Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(ShownRows(*FForm), get);
    EXPECT_EQ(Status(), "1 object");

    // A command run from an earlier list drops the lists after it.
    Press(Qt::Key_Left, Qt::AltModifier);
    // Back at the Walk, the lists are walk, get; this Get makes them walk, name. Forward therefore
    // ends at name, and get can no longer be reached.
    Run(W().acGet, "1.3.6.1.2.1.1.5.0");
    const auto name = ShownRows(*FForm);
    EXPECT_FALSE(FForm->findChild<QAction*>("acForward")->isEnabled());
    Press(Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(ShownRows(*FForm), walk);
    Press(Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(ShownRows(*FForm), name);
}

TEST_F(WindowFirstHourTest, BackKeepsTheLastTenLists) {
    // Four objects in turn make neighbouring lists differ, so a Back that went nowhere would be
    // noticed.
    const char* const oids[] = {"1.3.6.1.2.1.1.1.0", "1.3.6.1.2.1.1.2.0", "1.3.6.1.2.1.1.3.0",
                                "1.3.6.1.2.1.1.5.0"};
    std::vector<std::string> shown; // the OID each Get listed, oldest first
    for (int run = 0; run < 12; ++run) {
        Run(W().acGet, oids[run % 4]);
        shown.push_back(ShownOIDs(*FForm).at(0));
    }
    QAction* back = FForm->findChild<QAction*>("acBack");
    // Twelve runs fill shown[0] to shown[11], and ten lists are kept, the current one included.
    // Nine steps back go from shown[11] to shown[2], and the two oldest are gone.
    for (int step = 1; step < 10; ++step) {
        ASSERT_TRUE(back->isEnabled()) << step;
        back->trigger();
        EXPECT_EQ(ShownOIDs(*FForm).at(0), shown[11 - step]);
    }
    EXPECT_FALSE(back->isEnabled());
    // Triggering a disabled action does nothing, so the list stays at shown[2].
    back->trigger();
    EXPECT_EQ(ShownOIDs(*FForm).at(0), shown[2]);
}

// ---------------------------------------------------------------------------
// Copy to a spreadsheet

TEST_F(WindowFirstHourTest, CopyGivesTheCsvAsBeforeAndAnHtmlTableASpreadsheetPastes) {
    Run(W().acWalk, "1.3.6.1.2.1.1");
    const auto rows = ShownRows(*FForm);
    ASSERT_EQ(rows.size(), 4u);
    W().acSelectAll->trigger();
    W().acCopy->trigger();
    EXPECT_EQ(Status(), "Copied 4 rows");

    // The clipboard owns this object, and the second copy below replaces it, so it is read only
    // before then.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    ASSERT_TRUE(data->hasText());
    ASSERT_TRUE(data->hasHtml());
    // The text as the export's reader reads it: one line per row, its cells.
    const QStringList lines = data->text().split("\r\n", Qt::SkipEmptyParts);
    // Four lines for four rows: the plain text has no caption line, while the HTML has one.
    ASSERT_EQ(lines.size(), 4);
    // The first row's value holds a comma and quotation marks, so it comes back whole only if the
    // copy quoted it properly.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(SplitDelimited(lines[i].toStdString(), ','), rows[static_cast<size_t>(i)]);

    // The HTML as a parser reads it: the captions, then the rows, cell by cell.
    const std::string script =
        "import sys, html.parser, json\n"
        "class P(html.parser.HTMLParser):\n"
        "    def __init__(s):\n"
        "        super().__init__(); s.rows = []; s.cell = None\n"
        "    def handle_starttag(s, tag, a):\n"
        "        if tag == 'tr': s.rows.append([])\n"
        "        if tag in ('td', 'th'): s.cell = ''\n"
        "    def handle_endtag(s, tag):\n"
        "        if tag in ('td', 'th'): s.rows[-1].append(s.cell.strip()); s.cell = None\n"
        "    def handle_data(s, d):\n"
        "        if s.cell is not None: s.cell += d\n"
        "p = P(); p.feed(sys.argv[1])\n"
        "for r in p.rows:\n"
        "    if r: print('\\t'.join(r))\n";
    // The page travels as a program argument. Python's parser turns character references back into
    // characters, so the "&" and "<tagged>" of the first row have to be escaped in the HTML to
    // come out as they went in.
    const ProgramRun parsed =
        RunProgram({FindProgram("python3"), "-c", script, data->html().toStdString()});
    ASSERT_EQ(parsed.exitStatus, 0) << parsed.err;
    std::string expected = "MIB\tName\tOID\tType\tValue\n";
    for (const auto& row : rows) {
        for (size_t c = 0; c < row.size(); ++c)
            expected += row[c] + (c + 1 < row.size() ? "\t" : "\n");
    }
    EXPECT_EQ(parsed.out, expected);

    // Setting the current row replaces the selection of all rows, so the copy takes this row
    // alone.
    W().ListView1->setCurrentIndex(W().ListView1->model()->index(2, 0));
    W().acCopy->trigger();
    EXPECT_EQ(Status(), "Copied 1 row");
    EXPECT_EQ(SplitDelimited(QGuiApplication::clipboard()->text().trimmed().toStdString(), ','),
              rows[2]);
}

// ---------------------------------------------------------------------------
// No display

TEST(NoDisplay, TheProgramSaysSoInOneLineAndExitsWithOne) {
    // QT_QPA_PLATFORM is removed too: with the offscreen platform set there, the program could
    // open its window without a display.
    const ProgramRun run = RunProgram({FindProgram("env"), "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY",
                                       "-u", "QT_QPA_PLATFORM", TOLVANE_EXECUTABLE},
                                      {}, std::chrono::seconds(20));
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.err, "tolvane: no display to open the window on (DISPLAY is not set)\n");
    EXPECT_EQ(run.out, "");
}

} // namespace
