// SPDX-License-Identifier: GPL-3.0-or-later
// The window as a desktop user expects it to behave: keys, typing, reading
// and sorting the rows, and what the dialogs and the status bar say. Driven
// through keys and clicks against a scripted agent on 127.0.0.1:161 inside
// the test's own network namespace.
#include "WindowTestSupport.h"
#include "app/FindBar.h"
#include "app/HistoryComboBox.h"
#include "app/ResultCellDelegate.h"
#include "app/ResultListModel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include "app/StatusLine.h"
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

using namespace testsupport;
using namespace windowtest;

namespace {

// Drives the window through keys, clicks and actions, and reads back its rows, menus, history
// lists, dialogs and status bar. The eight objects below are what the scripted agent has to answer
// from. The fixture starts that agent after the window fixture's own set-up, and its helpers run a
// Walk, find the open menu and pick out a column for the tests. Indexes 1, 2 and 10 make order by
// number differ from order by text. The expected counts rest on this list: 7 rows under
// 1.3.6.1.2.1.2, 6 under 1.3.6.1.2.1.2.2.1, 3 for each of its two columns.
std::vector<RawBinding> Interfaces() {
    return {
        OctetsBinding("1.3.6.1.2.1.1.1.0", "Fake agent"),
        IntegerBinding("1.3.6.1.2.1.2.1.0", 3),
        OctetsBinding("1.3.6.1.2.1.2.2.1.2.1", "lo"),
        OctetsBinding("1.3.6.1.2.1.2.2.1.2.2", "eth0"),
        OctetsBinding("1.3.6.1.2.1.2.2.1.2.10", "eth1"),
        IntegerBinding("1.3.6.1.2.1.2.2.1.3.1", 24),
        IntegerBinding("1.3.6.1.2.1.2.2.1.3.2", 6),
        IntegerBinding("1.3.6.1.2.1.2.2.1.3.10", 6),
    };
}

// GoogleTest builds the fixture anew for each test, so the agent's request count starts at 0 and
// no rows or dialogs carry over from the test before.
class DesktopWindowTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        FAgent = std::make_unique<FakeAgent>("127.0.0.1", 161, TableAgent(Interfaces()));
    }
    // Waits for the request to end and then for the window to settle, so callers may read the list
    // as soon as this returns.
    void Walk(const QString& oid) {
        Type("tarnel", "127.0.0.1", oid);
        W().acWalk->trigger();
        WaitUntilIdle(*FForm);
        Settle();
    }
    // Falls back to the form when no widget holds the focus, so that a key always has somewhere to
    // go.
    QWidget* Focused() const {
        QWidget* focus = QApplication::focusWidget();
        return focus ? focus : FForm.get();
    }
    // Settles first, as a menu may open or close only once pending events have run. Null means
    // that no popup is open, or that the open one is not a QMenu.
    QMenu* OpenPopup() const {
        Settle();
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }
    // Cells are numbered 0 module, 1 name, 2 OID, 3 type, 4 value, from top to bottom as shown, so
    // a sort changes the result.
    std::vector<std::string> Column(int column) const {
        std::vector<std::string> texts;
        for (const auto& row : ShownRows(*FForm))
            texts.push_back(row.at(static_cast<size_t>(column)));
        return texts;
    }
    // The tool bar makes its own widget for a menu's action; looking it up by that action finds
    // the button itself, whose pressed and hovered states the tests check.
    QToolButton* MenuButton(int index) const {
        return qobject_cast<QToolButton*>(
            W().ToolBar1->widgetForAction(W().MainMenu1[static_cast<size_t>(index)]->menuAction()));
    }

    std::unique_ptr<FakeAgent> FAgent;
};

// ---------------------------------------------------------------------------
// Keyboard

TEST_F(DesktopWindowTest, F1ShowsTheHelpAtTheWindowsContext) {
    QTest::keyClick(Focused(), Qt::Key_F1);
    ASSERT_EQ(FDesktop->Dialogs.size(), 1u);
    EXPECT_EQ(FDesktop->Dialogs[0].ObjectName, "HelpViewer");
    // Only the end of the address is compared, so the test holds wherever the help is kept.
    EXPECT_TRUE(FDesktop->Dialogs[0].Source.toString().endsWith("/index.html"));
}

TEST_F(DesktopWindowTest, F10OpensTheMenusArrowsMoveAcrossAndEscClosesThem) {
    QCursor::setPos(W().ListView1->mapToGlobal(QPoint(40, 40))); // the keyboard alone
    QTest::keyClick(Focused(), Qt::Key_F10);
    QMenu* menu = OpenPopup();
    ASSERT_EQ(menu, W().MainMenu1[0]);
    EXPECT_TRUE(MenuButton(0)->isDown());

    QTest::keyClick(menu, Qt::Key_Right);
    menu = OpenPopup();
    ASSERT_EQ(menu, W().MainMenu1[1]);
    EXPECT_FALSE(MenuButton(0)->isDown());
    // These two are found by object name. With MainMenu1[0] and [1] they make the ring that Right
    // goes round, and Left from the first must land on View1.
    for (const char* next : {"MIB1", "View1"}) {
        QTest::keyClick(menu, Qt::Key_Right);
        menu = OpenPopup();
        ASSERT_EQ(menu, FForm->findChild<QMenu*>(next));
    }
    QTest::keyClick(menu, Qt::Key_Right); // round to the first again
    menu = OpenPopup();
    ASSERT_EQ(menu, W().MainMenu1[0]);
    QTest::keyClick(menu, Qt::Key_Left);
    menu = OpenPopup();
    ASSERT_EQ(menu, FForm->findChild<QMenu*>("View1"));

    QTest::keyClick(menu, Qt::Key_Escape);
    EXPECT_EQ(OpenPopup(), nullptr);
    // Closing with Esc must also reset the buttons: one left down or hovered would still look
    // active with no menu open.
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(MenuButton(i)->isDown()) << i;
        EXPECT_FALSE(MenuButton(i)->underMouse()) << i;
    }
    EXPECT_TRUE(FDesktop->Dialogs.empty());
}

TEST_F(DesktopWindowTest, MenuOpenedByTheMouseLeavesItsButtonUnpressed) {
    QToolButton* button = MenuButton(1);
    // Kept for the comparison at the end, which catches leftover pressed or hovered drawing even
    // where the button's flags read false.
    const QImage before = button->grab().toImage();
    // Queued before the click, because the click may not return while the menu is open. It looks
    // for the popup up to 100 times, 10 ms apart, so it gives up after about a second instead of
    // hanging.
    QTimer::singleShot(0, FForm.get(), [] {
        for (int i = 0; i < 100 && !QApplication::activePopupWidget(); ++i)
            QTest::qWait(10);
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) menu->close();
    });
    QTest::mouseClick(button, Qt::LeftButton);
    // The pointer went elsewhere while the menu was open.
    QCursor::setPos(W().ListView1->mapToGlobal(QPoint(40, 40)));
    Settle();
    EXPECT_FALSE(button->isDown());
    EXPECT_FALSE(button->underMouse());
    EXPECT_EQ(button->grab().toImage(), before);
}

TEST_F(DesktopWindowTest, ShiftF10OpensTheListsShortcutMenu) {
    W().ListView1->setFocus();
    QTest::keyClick(W().ListView1, Qt::Key_F10, Qt::ShiftModifier);
    QMenu* menu = OpenPopup();
    EXPECT_EQ(menu, W().PopupMenu1);
    // Closed here so that no open popup is left to take the input while the fixture is torn down.
    if (menu) menu->close();
}

TEST_F(DesktopWindowTest, EnterInEachBoxRunsGet) {
    // The agent counts requests over the whole test, so the expected totals are 1, 2 and 3; a box
    // whose Return sent two requests, or none, breaks the match.
    int gets = 0;
    for (QComboBox* box : {W().cbxCommunity, W().cbxHost, W().cbxOID}) {
        Type("tarnel", "127.0.0.1", "1.3.6.1.2.1.1.1.0");
        box->lineEdit()->setFocus();
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        WaitUntilIdle(*FForm);
        EXPECT_EQ(FAgent->RequestCount(), static_cast<size_t>(++gets)) << box->objectName().toStdString();
        EXPECT_EQ(ShownRows(*FForm).size(), 1u);
    }
}

// ---------------------------------------------------------------------------
// Typing

TEST_F(DesktopWindowTest, TypedTextIsNeverCompletedInline) {
    // The entry shares the start 1.3.6.1.2.1. with the text typed below, so a completer that
    // filled the field in would have something to add on the way.
    SetHistory(W().cbxOID, {"1.3.6.1.2.1.1.1.0"});
    W().cbxOID->setEditText("");
    W().cbxOID->lineEdit()->setFocus();
    QTest::keyClicks(W().cbxOID->lineEdit(), "1.3.6.1.2.1.2");
    EXPECT_EQ(W().cbxOID->currentText(), "1.3.6.1.2.1.2");
    EXPECT_EQ(W().cbxOID->completer()->completionMode(), QCompleter::PopupCompletion);
    // Sent to the field itself: the shortcut must start a Walk even while the line edit holds the
    // focus.
    QTest::keyClick(W().cbxOID->lineEdit(), Qt::Key_W, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(ShownRows(*FForm).size(), 7u); // the interfaces subtree, not sysDescr
}

TEST_F(DesktopWindowTest, NamesOfTheListRunAsTheirOIDsAndTheHistoryKeepsTheName) {
    Type("tarnel", "127.0.0.1", "ifDescr.2");
    W().acGet->trigger();
    WaitUntilIdle(*FForm);
    EXPECT_EQ(ShownOIDs(*FForm), std::vector<std::string>{"1.3.6.1.2.1.2.2.1.2.2"});
    EXPECT_EQ(Items(W().cbxOID), QStringList({"ifDescr.2"}));

    // A column name with no index, here with its module in front, covers the whole column, hence
    // three rows. They come in index order, with 10 after 2.
    Walk("RFC1213-MIB::ifType");
    EXPECT_EQ(Column(1), (std::vector<std::string>{"ifType.1", "ifType.2", "ifType.10"}));
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(DesktopWindowTest, UnknownNameIsRefusedAndNothingIsSent) {
    // Neither a name nor an OID that the request could carry as typed: an
    // empty arc or one past 32 bits would go out as 0.
    for (const char* typed : {"xyz", "1..3.6.1.2.1.1", "1.3.6.1.2.1.1.4294967297.0"}) {
        SCOPED_TRACE(typed);
        Type("tarnel", "127.0.0.1", typed);
        W().acGet->trigger();
        WaitUntilIdle(*FForm);
        EXPECT_EQ(Messages(), QStringList({"Unknown object name \"" + QString(typed) + "\"."}));
        // One agent serves all three cases, so 0 here also covers the cases before.
        EXPECT_EQ(FAgent->RequestCount(), 0u);
        EXPECT_TRUE(Items(W().cbxOID).isEmpty());
        // Each case expects exactly one message, so the last one has to go before the next runs.
        FDesktop->Dialogs.clear();
    }
}

TEST_F(DesktopWindowTest, AnAbsoluteOIDWalksItsSubtreeAndTheHistoryKeepsItAsTyped) {
    // The leading dot is accepted and the arc 002 is read as 2, which makes this the ifDescr
    // column. The history still gets the text unchanged, zeros included.
    Walk(".1.3.6.1.2.1.2.2.1.002");
    EXPECT_EQ(Column(1), (std::vector<std::string>{"ifDescr.1", "ifDescr.2", "ifDescr.10"}));
    EXPECT_EQ(Items(W().cbxOID), QStringList({".1.3.6.1.2.1.2.2.1.002"}));
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(DesktopWindowTest, HistoryListIsAsWideAsItsLongestEntryAndShrinksAfterDelete) {
    const QString longEntry = "1.3.6.1.4.1.8072.3.2.10.1.2.3.4.5.6.7.8.9.10.11.12.13";
    SetHistory(W().cbxOID, {"a", longEntry, "b", "c"});
    QComboBox* box = W().cbxOID;
    box->showPopup();
    QAbstractItemView* view = box->view();
    ASSERT_TRUE(view->isVisible());
    const QWidget* popup = view->parentWidget();
    EXPECT_GE(popup->width(), box->fontMetrics().horizontalAdvance(longEntry));
    // Shows that the long entry really is wider than the box; otherwise the check above could pass
    // with a popup merely as wide as the box.
    EXPECT_GT(popup->width(), box->width());
    EXPECT_EQ(popup->width(), HistoryPopupWidth(box));

    const int before = popup->height();
    // Row 3 is "c", the last of the four entries. Delete acts on the current row of the list, so
    // the index must be set first.
    view->setCurrentIndex(view->model()->index(3, 0));
    QTest::keyClick(view, Qt::Key_Delete);
    // Under a window manager the popup's new size arrives when the manager
    // has granted it, which under load takes more than one turn of the loop.
    (void)QTest::qWaitFor([&] { return box->view()->parentWidget()->height() < before; }, 2000);
    // Deleting must leave the popup open. The result of the wait is dropped because the height
    // check below reports a popup that never shrank.
    ASSERT_TRUE(box->view()->isVisible());
    EXPECT_LT(box->view()->parentWidget()->height(), before);
    EXPECT_EQ(Items(box), QStringList({"a", longEntry, "b"}));
    box->hidePopup();
}

// ---------------------------------------------------------------------------
// Reading the rows

TEST_F(DesktopWindowTest, OIDColumnIsCutInTheMiddleAndACutCellTellsItsWholeText) {
    Walk("1.3.6.1.2.1.2.2.1.2");
    // 90 pixels are too few for an OID of 21 characters such as 1.3.6.1.2.1.2.2.1.2.1, so the cell
    // has to be cut.
    W().ListView1->header()->resizeSection(2, 90);
    const QModelIndex oid = W().ListView1->model()->index(0, 2);
    auto* delegate = dynamic_cast<TResultCellDelegate*>(W().ListView1->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    // Built by hand in place of the one the view would pass when painting; the cell's rectangle
    // goes in before the delegate completes the option.
    QStyleOptionViewItem option;
    option.initFrom(W().ListView1);
    option.widget = W().ListView1;
    option.rect = W().ListView1->visualRect(oid);
    delegate->initStyleOption(&option, oid);
    EXPECT_EQ(option.textElideMode, Qt::ElideMiddle);
    EXPECT_TRUE(delegate->IsCut(option, oid));

    // The counter-case: the Type column starts from the view's own mode, must come back cut at the
    // right, and its short text fits.
    const QModelIndex type = W().ListView1->model()->index(0, 3);
    QStyleOptionViewItem typeOption;
    typeOption.initFrom(W().ListView1);
    typeOption.widget = W().ListView1;
    typeOption.textElideMode = W().ListView1->textElideMode();
    typeOption.rect = W().ListView1->visualRect(type);
    delegate->initStyleOption(&typeOption, type);
    EXPECT_EQ(typeOption.textElideMode, Qt::ElideRight);
    EXPECT_FALSE(delegate->IsCut(typeOption, type));
}

TEST_F(DesktopWindowTest, HeaderClicksSortReverseAndRestoreAndCopyFollowsTheShownOrder) {
    Walk("1.3.6.1.2.1.2.2.1");
    const std::vector<std::string> walked = Column(2);
    QHeaderView* header = W().ListView1->header();
    // Aims 5 pixels inside the section's left edge and takes the position from the header, so it
    // still hits after a column has moved or changed width.
    const auto click = [header](int section) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(section) + 5, 5));
        Settle();
    };
    // As text, eth0 and eth1 come before ethernet because digits sort before letters.
    click(4); // Value, as text
    EXPECT_EQ(Column(4), (std::vector<std::string>{"eth0", "eth1", "ethernet-csmacd(6)",
                                                   "ethernet-csmacd(6)", "lo",
                                                   "softwareLoopback(24)"}));
    // Another column starts ascending. By number this equals the Walk's order; as text, index 10
    // would come between 1 and 2.
    click(2); // OID, by arcs as numbers
    EXPECT_EQ(Column(2), walked);
    click(2);
    EXPECT_EQ(Column(2), std::vector<std::string>(walked.rbegin(), walked.rend()));
    EXPECT_EQ(header->sortIndicatorSection(), 2);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);

    // Copy and export read the rows as shown.
    W().ListView1->selectionModel()->select(
        W().ListView1->model()->index(0, 0),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Descending order has put the Walk's last row, ifType.10, at row 0; a copy taken from the
    // walked order would give ifDescr.1 instead.
    W().acCopy->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              "RFC1213-MIB,ifType.10,1.3.6.1.2.1.2.2.1.3.10,Integer,ethernet-csmacd(6)\r\n");
    const QString csv = FFolder.filePath("rows.csv");
    // Stands in for the user's choice in the save dialog; each export takes the next name.
    FDesktop->SaveAs = {csv};
    W().acExport->trigger();
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_GT(lines.size(), 2);
    EXPECT_TRUE(lines[1].contains("1.3.6.1.2.1.2.2.1.3.10,")) << lines[1].toStdString();

    // The third click on the same column ends the sort: the Walk's order returns and the header's
    // arrow goes.
    click(2);
    EXPECT_EQ(Column(2), walked);
    EXPECT_FALSE(header->isSortIndicatorShown());
}

TEST_F(DesktopWindowTest, FindBarMovesToRowsHoldingTheTextAndEscClosesIt) {
    Walk("1.3.6.1.2.1.2.2.1");
    QTest::keyClick(Focused(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(W().FindBar1->isVisible());
    QLineEdit* field = W().FindBar1->Field();
    EXPECT_EQ(QApplication::focusWidget(), field);

    QTest::keyClicks(field, "ETHERNET"); // letter case ignored
    // Rows 0 to 2 are ifDescr and row 3 is softwareLoopback(24), so the first match is row 4
    // (ifType.2) and the other is row 5 (ifType.10). Typing alone already moves there.
    EXPECT_EQ(W().ListView1->currentIndex().row(), 4);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(W().ListView1->currentIndex().row(), 5);
    QTest::keyClick(field, Qt::Key_Return); // round to the first again
    EXPECT_EQ(W().ListView1->currentIndex().row(), 4);
    // The selection moves with the current row and does not pile up over the three steps.
    EXPECT_EQ(W().ListView1->selectionModel()->selectedRows().size(), 1);

    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(W().FindBar1->isVisible());
    // The focus returns to the list, so the arrow keys go on from the row found.
    EXPECT_EQ(QApplication::focusWidget(), W().ListView1);
}

TEST_F(DesktopWindowTest, ShortcutMenuRunsGetAndWalkOnTheSelectedRow) {
    Walk("1.3.6.1.2.1.2.2.1.2");
    // Row 1 is ifDescr.2. The action takes the OID from the row, and the box must show that OID
    // afterwards in place of the column walked.
    W().ListView1->setCurrentIndex(W().ListView1->model()->index(1, 0));
    W().acGetThisObject->trigger();
    Settle();
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
    EXPECT_EQ(ShownOIDs(*FForm), std::vector<std::string>{"1.3.6.1.2.1.2.2.1.2.2"});
    EXPECT_EQ(W().cbxOID->currentText(), "1.3.6.1.2.1.2.2.1.2.2");

    Walk("1.3.6.1.2.1.2");
    W().ListView1->setCurrentIndex(W().ListView1->model()->index(0, 0)); // ifNumber.0
    // ifNumber.0 is a single instance with nothing beneath it, so the Walk lists just that object
    // and stops before ifDescr.1. Its OID then heads the history, newest first.
    W().acWalkFromHere->trigger();
    Settle();
    EXPECT_EQ(ShownOIDs(*FForm), std::vector<std::string>{"1.3.6.1.2.1.2.1.0"});
    EXPECT_EQ(Items(W().cbxOID).first(), "1.3.6.1.2.1.2.1.0");
}

// ---------------------------------------------------------------------------
// Dialogs and the status bar

TEST_F(DesktopWindowTest, ExportTellsTheStatusBarWhatItWroteOrWhyNot) {
    Walk("1.3.6.1.2.1.2.2.1");
    const QString csv = FFolder.filePath("rows.csv");
    const QString html = FFolder.filePath("rows.html");
    const QString bare = FFolder.filePath("rows");
    // The first name is written; the second is refused for its ending alone, .html, although .htm
    // is accepted. The refusal shows in the status bar only, with no file and no message box.
    FDesktop->SaveAs = {csv, html};
    W().acExport->trigger();
    EXPECT_EQ(W().StatusBar1->Text(), "Exported 6 rows to " + csv);
    W().acExport->trigger();
    EXPECT_EQ(W().StatusBar1->Text(),
              "Nothing exported: .html is not one of .csv, .txt, .htm, .xml");
    EXPECT_FALSE(QFile::exists(html));
    EXPECT_TRUE(Messages().isEmpty());
}

// A name the writer cannot create (a link that leads round to itself) fails
// with the box; the status bar then says so instead of keeping the news of
// the export before.
TEST_F(DesktopWindowTest, FailedExportTellsTheStatusBarItFailed) {
    Walk("1.3.6.1.2.1.2.2.1");
    const QString csv = FFolder.filePath("rows.csv");
    const QString loop = FFolder.filePath("loop.csv");
    // The target is a bare name, looked up in the link's own folder, so loop.csv points to itself
    // and cannot be opened.
    ASSERT_TRUE(QFile::link("loop.csv", loop));
    FDesktop->SaveAs = {csv, loop};
    W().acExport->trigger();
    // Must hold before going on: the test is about this text being replaced, so it has to be there
    // first.
    ASSERT_EQ(W().StatusBar1->Text(), "Exported 6 rows to " + csv);
    W().acExport->trigger();
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages()[0].startsWith("Cannot create file \"" + loop + "\".")) << Messages()[0].toStdString();
    EXPECT_EQ(W().StatusBar1->Text(), "Export to " + loop + " failed");
}

} // namespace
