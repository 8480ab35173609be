// SPDX-License-Identifier: GPL-3.0-or-later
// The Table View window, opened from the main window: against snmpd its grid
// is the table reader's and its cells are the main list's values; against
// scripted agents the texts of an empty table, an OID that is no table and a
// stopped read; copy read back by its consumers, export, refresh with its
// changed cells, and the window's place across a close.
#include "app/TableWindow.h"

#include "FixtureTables.h"
#include "UsmWindowSupport.h"
#include "WindowTestSupport.h"
#include "app/MibFeature.h"
#include "app/TableGridModel.h"
#include "app/TableRequest.h"
#include "app/VersionBox.h"
#include "app/WatchWindow.h"
#include "app/WatchWindows.h"
#include "io/Delimited.h"
#include "mib/ObjectCatalog.h"
#include "snmp/SnmpClient.h"
#include "support/SnmpdProcess.h"
#include "support/TableAgent.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QTreeView>
#include <map>
#include <set>
#include <thread>

using namespace testsupport;
using namespace windowtest;

namespace {

const char* const IfTable = "1.3.6.1.2.1.2.2";
const char* const IfXTable = "1.3.6.1.2.1.31.1.1";

std::string Text(const QString& text) {
    return text.toLocal8Bit().toStdString();
}

// Reads a table as the window's worker does, without a window.
TTableGrid ReaderGrid(const TTableRequest& request, TSnmpVersion version) {
    TSnmpClient client;
    client.ReceiveTimeout = 5000;
    TTableObserver observer;
    TTableReader reader(client, *TObjectCatalog::BuiltIn(), observer);
    reader.Open("tarnel", "127.0.0.1", version);
    TTableGrid grid;
    reader.Run(request, grid);
    return grid;
}

// The grid as the window shows it: header, then rows; missing cells "?".
std::vector<std::vector<std::string>> Shape(const TTableGrid& grid) {
    std::vector<std::vector<std::string>> lines{grid.IndexHeaders()};
    const std::vector<size_t> filled = grid.FilledColumns();
    for (size_t column : filled)
        lines[0].push_back(grid.Columns()[column].Header());
    for (const TTableRow& row : grid.Rows()) {
        std::vector<std::string> line = row.Index;
        for (size_t column : filled)
            line.push_back(row.Cells[column] ? "" : "?");
        lines.push_back(line);
    }
    return lines;
}

class TableWindowTest : public WindowFixture {
protected:
    // Opens a Table View with Ctrl+T on the OID box's text.
    TTableWindow* Open(const QString& oid, const QString& host = "127.0.0.1") {
        Type("tarnel", host, oid);
        // The key goes to the main window, wherever the last table left the focus.
        Activate(FForm.get());
        const auto before = FForm->findChildren<TTableWindow*>();
        QTest::keyClick(FForm.get(), Qt::Key_T, Qt::ControlModifier);
        for (TTableWindow* window : FForm->findChildren<TTableWindow*>())
            if (!before.contains(window)) {
                Activate(window);
                return window;
            }
        return nullptr;
    }

    // Makes window the active one for the keys that follow. A table window
    // counts as its main window's own for isActiveWindow: ask the
    // application which one is active.
    static void Activate(QWidget* window) {
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }));
    }

    // Opens a Table View and lets its first read end.
    TTableWindow* OpenAndRead(const QString& oid) {
        TTableWindow* window = Open(oid);
        if (window) WaitForRead(*window);
        return window;
    }

    static void WaitForRead(const TTableWindow& window, int timeoutMs = 30000) {
        // The read begins once the window is shown.
        QTest::qWait(0);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window.Reading(); }, timeoutMs));
    }

    static std::string Status(const TTableWindow& window) {
        return Text(window.findChild<QStatusBar*>("TableStatus")->currentMessage());
    }

    // Walks the table's entries in the main window and compares each cell of
    // the table window's grid with the row the main list shows for its OID:
    // a cell the agent left out is marked and has no row.
    void ExpectTheMainListsValues(const TTableGridModel& model) {
        const TTableGrid& grid = model.Grid();
        std::map<std::string, std::vector<std::string>> listed; // OID: type, value
        std::set<std::string> entries;
        for (const TTableColumn& column : grid.Columns()) entries.insert(column.Entry);
        for (const std::string& entry : entries) {
            Type("tarnel", "127.0.0.1", QString::fromStdString(entry));
            W().acWalk->trigger();
            WaitUntilIdle(*FForm);
            for (const auto& row : ShownRows(*FForm))
                listed[row[2]] = {row[3], row[4]};
        }
        const std::vector<size_t> filled = grid.FilledColumns();
        const size_t indexColumns = grid.IndexHeaders().size();
        for (int row = 0; row < model.rowCount(); ++row) {
            const TTableRow& gridRow = grid.Rows()[static_cast<size_t>(row)];
            for (size_t i = 0; i < filled.size(); ++i) {
                const int column = static_cast<int>(indexColumns + i);
                const TTableColumn& object = grid.Columns()[filled[i]];
                const std::string oid =
                    object.Entry + "." + std::to_string(object.Arc) + "." + DottedArcs(gridRow.Suffix);
                SCOPED_TRACE(oid);
                const auto found = listed.find(oid);
                ASSERT_EQ(found != listed.end(), !model.CellMissing(row, column));
                if (found == listed.end()) continue;
                // Counters and ticks move between the two reads: compared by presence.
                const std::string& type = found->second[0];
                if (type.find("Counter") != std::string::npos || type == "TimeTicks") continue;
                EXPECT_EQ(model.CellText(row, column), found->second[1]);
                EXPECT_EQ(model.data(model.index(row, column)).toString().toStdString(),
                          QString::fromLocal8Bit(found->second[1].c_str()).toStdString());
            }
        }
    }
};

TEST_F(TableWindowTest, IfTableIsTheReadersGridWithTheMainListsValues) {
    SnmpdProcess agent;
    TTableWindow* window = OpenAndRead("ifTable");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "ifTable on 127.0.0.1");
    const TTableTarget target = TableTargetFor(IfTable, *TObjectCatalog::BuiltIn());
    ASSERT_TRUE(target.Table);
    const TTableGrid expected = ReaderGrid(*target.Table, TSnmpVersion::V1);
    const TTableGridModel& model = window->Model();
    ASSERT_GT(model.rowCount(), 0);
    EXPECT_EQ(Shape(model.Grid()), Shape(expected));
    EXPECT_TRUE(Status(*window).starts_with(std::to_string(expected.Rows().size()) + " row"))
        << Status(*window);

    // Each cell against the row the main list shows for its OID after a Walk.
    ExpectTheMainListsValues(model);
    const std::vector<std::string> captions = model.Captions();

    // ifXTable beside it, by index, as the grid's Beside puts them.
    window->findChild<QLineEdit*>("BesideTable")->setText(IfXTable);
    window->findChild<QCheckBox*>("ShowBeside")->setChecked(true);
    WaitForRead(*window);
    const TTableGrid both = TTableGrid::Beside(
        expected,
        ReaderGrid(BesideRequestFor(IfXTable, *TObjectCatalog::BuiltIn()), TSnmpVersion::V1));
    EXPECT_EQ(Shape(model.Grid()), Shape(both));
    EXPECT_GT(model.columnCount(), static_cast<int>(captions.size()));
}

TEST_F(TableWindowTest, VersionTwoCReadsTheSameGridAsVersionOne) {
    SnmpdProcess agent;
    W().cbxVersion->setCurrentIndex(W().cbxVersion->findText("2c"));
    TTableWindow* window = OpenAndRead("ifEntry");
    ASSERT_NE(window, nullptr);
    const TTableTarget target = TableTargetFor(IfTable, *TObjectCatalog::BuiltIn());
    EXPECT_EQ(Shape(window->Model().Grid()), Shape(ReaderGrid(*target.Table, TSnmpVersion::V1)));
}

// As the main window's version 3 user, the grid of version 2c; credentials
// the panel refuses open no window and send nothing.
TEST_F(TableWindowTest, VersionThreeReadsAsTheMainWindowsUser) {
    SnmpdOptions options;
    options.extraConfigLines = CreateUserLines(std::span(&WindowUser, 1));
    SnmpdProcess agent(options);
    TypeUser(*FForm, WindowUser);
    TTableWindow* window = OpenAndRead("ifTable");
    ASSERT_NE(window, nullptr);
    const TTableTarget target = TableTargetFor(IfTable, *TObjectCatalog::BuiltIn());
    const TTableGrid v2c = ReaderGrid(*target.Table, TSnmpVersion::V2c);
    ASSERT_FALSE(v2c.Rows().empty());
    EXPECT_EQ(Shape(window->Model().Grid()), Shape(v2c));
    EXPECT_TRUE(Status(*window).starts_with(std::to_string(v2c.Rows().size()) + " row"))
        << Status(*window);
    // Refresh reads as the same user.
    window->findChild<QAction*>("acRefresh")->trigger();
    WaitForRead(*window);
    EXPECT_EQ(Shape(window->Model().Grid()), Shape(v2c));
    window->close();

    TUsmParts(*FForm).AuthPassphrase->setText("short");
    FDesktop->Dialogs.clear();
    EXPECT_EQ(Open("ifTable"), nullptr);
    EXPECT_EQ(Messages(),
              QStringList({"The authentication passphrase must be at least 8 characters long."}));
}

// "Watch" in the grid's shortcut menu sends the selected numbers to the
// agent's Watch window, in the grid's order; a text cell is not watched.
TEST_F(TableWindowTest, WatchInTheShortcutMenuWatchesTheSelectedCells) {
    SnmpdProcess agent;
    TTableWindow* window = OpenAndRead("ifTable");
    ASSERT_NE(window, nullptr);
    auto* view = window->findChild<QTableView*>("TableGrid");
    const TTableGridModel& model = window->Model();
    ASSERT_GE(model.rowCount(), 1);
    const std::vector<std::string> captions = model.Captions();
    const auto column = [&](const std::string& name) {
        const auto at = std::find(captions.begin(), captions.end(), name);
        EXPECT_NE(at, captions.end()) << name;
        return static_cast<int>(at - captions.begin());
    };
    view->selectionModel()->clearSelection();
    std::vector<std::string> expected;
    for (int row = 0; row < model.rowCount(); ++row) {
        for (const char* name : {"ifDescr", "ifInOctets", "ifOutErrors"})
            view->selectionModel()->select(model.index(row, column(name)),
                                           QItemSelectionModel::Select);
        for (const char* name : {"ifInOctets", "ifOutErrors"})
            expected.push_back(std::string(name) + "." + model.CellText(row, 0));
    }
    EXPECT_TRUE(FForm->WatchWindows().Windows().empty());

    emit view->customContextMenuRequested(view->visualRect(model.index(0, 1)).center());
    auto* menu = window->findChild<QMenu*>("TableMenu");
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }));
    QAction* watch = window->findChild<QAction*>("acWatch");
    ASSERT_NE(watch, nullptr);
    EXPECT_TRUE(watch->isVisible() && watch->isEnabled());
    EXPECT_TRUE(menu->actions().contains(watch));
    watch->trigger();
    menu->close();

    const std::vector<TWatchWindow*> windows = FForm->WatchWindows().Windows();
    ASSERT_EQ(windows.size(), 1u);
    const TWatchList list = windows.front()->List();
    EXPECT_EQ(list.Host, "127.0.0.1");
    EXPECT_EQ(list.Community, "tarnel");
    EXPECT_EQ(list.SnmpVersion, 0);
    std::vector<std::string> names;
    for (const TWatchObject& object : list.Objects) names.push_back(object.Name);
    EXPECT_EQ(names, expected);
    EXPECT_EQ(list.Objects.front().Oid, "1.3.6.1.2.1.2.2.1.10." + model.CellText(0, 0));
    auto* objects = windows.front()->findChild<QTableWidget*>("WatchObjects");
    ASSERT_NE(objects, nullptr);
    ASSERT_EQ(objects->rowCount(), static_cast<int>(expected.size()));
    for (int row = 0; row < objects->rowCount(); ++row)
        EXPECT_EQ(Text(objects->item(row, 0)->text()), expected[static_cast<size_t>(row)]);
    EXPECT_TRUE(windows.front()->isVisible());

    // Nothing watchable selected: the menu's Watch is there, disabled.
    view->selectionModel()->clearSelection();
    view->selectionModel()->select(model.index(0, column("ifDescr")), QItemSelectionModel::Select);
    emit view->customContextMenuRequested(view->visualRect(model.index(0, 1)).center());
    ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }));
    EXPECT_FALSE(watch->isEnabled());
    menu->close();
}

TEST_F(TableWindowTest, NoTableEmptyTableAndAStoppedRead) {
    {
        TTableWindow* window = Open("ifDescr.1");
        EXPECT_EQ(window, nullptr);
        EXPECT_EQ(Messages(), QStringList({"ifDescr.1 is not a table."}));
    }
    {
        // An agent with nothing in the table's subtree.
        FakeAgent agent("127.0.0.1", 161, TableAgent({OctetsBinding("1.3.6.1.2.1.1.1.0", "box")}));
        TTableWindow* window = OpenAndRead("ifTable");
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(Status(*window), "No entries");
        EXPECT_EQ(window->Model().rowCount(), 0);
        window->close();
    }
    {
        // An agent that never answers: Esc ends the wait at once.
        FakeAgent agent("127.0.0.1", 161,
                        FakeResponder([](const std::string&) { return std::nullopt; }));
        TTableWindow* window = Open("ifTable");
        ASSERT_NE(window, nullptr);
        QTest::qWait(0);
        ASSERT_TRUE(agent.WaitForRequests(1, std::chrono::seconds(5)));
        EXPECT_TRUE(window->Reading());
        Activate(window);
        QTest::keyClick(window, Qt::Key_Escape);
        WaitForRead(*window, 2000);
        EXPECT_EQ(Status(*window), "Stopped after 0 rows");
    }
}

// The wait of the Query Options holds for a Table View too.
TEST_F(TableWindowTest, ASilentAgentIsGivenUpAfterTheWaitOfTheQueryOptions) {
    FDesktop->OnDialog = [](QDialog& dialog) {
        auto* wait = dialog.findChild<QSpinBox*>("spnWait");
        ASSERT_NE(wait, nullptr);
        wait->setValue(1);
    };
    FForm->findChild<QAction*>("acQueryOptions")->trigger();
    FDesktop->OnDialog = nullptr;
    FakeAgent agent("127.0.0.1", 161, FakeResponder([](const std::string&) { return std::nullopt; }));
    QElapsedTimer clock;
    clock.start();
    TTableWindow* window = OpenAndRead("ifTable");
    ASSERT_NE(window, nullptr);
    EXPECT_GE(clock.elapsed(), 900);
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_NE(Status(*window).find("within 1 s"), std::string::npos) << Status(*window);
    window->close();
}

TEST_F(TableWindowTest, ShortcutMenuOffersTheTableOfARowThatLiesInOne) {
    FakeAgent agent("127.0.0.1", 161,
                    TableAgent({OctetsBinding("1.3.6.1.2.1.1.1.0", "box"),
                                OctetsBinding("1.3.6.1.2.1.2.2.1.2.1", "lo")}));
    Type("tarnel", "127.0.0.1", "1.3.6.1.2.1");
    W().acWalk->trigger();
    QTreeView* list = W().ListView1;
    ASSERT_EQ(list->model()->rowCount(), 2);
    auto* here = FForm->findChild<QAction*>("acTableViewHere");
    ASSERT_NE(here, nullptr);
    ASSERT_TRUE(W().PopupMenu1->actions().contains(here));
    for (const auto& [row, inTable] : {std::pair{0, false}, {1, true}}) {
        list->setCurrentIndex(list->model()->index(row, 0));
        emit W().PopupMenu1->aboutToShow();
        EXPECT_EQ(here->isEnabled(), inTable) << row;
    }
    here->trigger();
    const auto windows = FForm->findChildren<TTableWindow*>();
    ASSERT_EQ(windows.size(), 1);
    WaitForRead(*windows[0]);
    EXPECT_EQ(windows[0]->windowTitle(), "ifTable on 127.0.0.1");
    // Only the column the agent returned shows.
    EXPECT_EQ(windows[0]->Model().Captions(), (std::vector<std::string>{"Index", "ifDescr"}));
    EXPECT_EQ(windows[0]->Model().CellText(0, 1), "lo");
}

TEST_F(TableWindowTest, HeadersSortAsTheMainListsDo) {
    // Rows 2, 10 and 1.5 (a two-arc index): arc by arc, 10 after 2.
    std::vector<RawBinding> table;
    const std::pair<const char*, int64_t> rows[] = {{"1.5", 900}, {"2", 65536}, {"10", 1500}};
    for (const auto& [suffix, mtu] : rows) {
        table.push_back(OctetsBinding(std::string(IfTable) + ".1.2." + suffix, "port"));
        table.push_back(IntegerBinding(std::string(IfTable) + ".1.4." + suffix, mtu));
    }
    FakeAgent agent("127.0.0.1", 161, TableAgent(table));
    TTableWindow* window = OpenAndRead("ifTable");
    ASSERT_NE(window, nullptr);
    const TTableGridModel& model = window->Model();
    QHeaderView* header = window->findChild<QTableView*>("TableGrid")->horizontalHeader();
    const auto column = [&](int c) {
        std::vector<std::string> texts;
        for (int row = 0; row < model.rowCount(); ++row)
            texts.push_back(model.data(model.index(row, c)).toString().toStdString());
        return texts;
    };
    using Texts = std::vector<std::string>;
    EXPECT_EQ(column(0), (Texts{"1.5", "2", "10"})); // the agent's order
    const auto click = [&](int c) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(c) + 5, header->height() / 2));
    };
    click(2); // ifMtu: by value
    EXPECT_EQ(column(2), (Texts{"900", "1500", "65536"}));
    click(2); // reversed
    EXPECT_EQ(column(2), (Texts{"65536", "1500", "900"}));
    click(2); // the agent's order again
    EXPECT_EQ(column(0), (Texts{"1.5", "2", "10"}));
    click(0);
    click(0); // the index, reversed arc by arc
    EXPECT_EQ(column(0), (Texts{"10", "2", "1.5"}));
}

TEST_F(TableWindowTest, CopyGivesCsvAndHtmlThatTheirReadersTakeBack) {
    SnmpdProcess agent;
    TTableWindow* window = OpenAndRead("ifTable");
    ASSERT_NE(window, nullptr);
    auto* view = window->findChild<QTableView*>("TableGrid");
    const TTableGridModel& model = window->Model();
    ASSERT_GE(model.columnCount(), 3);
    // The index and ifDescr of every row.
    view->selectionModel()->clearSelection();
    for (int row = 0; row < model.rowCount(); ++row)
        for (int column : {0, 2})
            view->selectionModel()->select(model.index(row, column), QItemSelectionModel::Select);
    QGuiApplication::clipboard()->clear();
    Activate(window);
    view->setFocus();
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    // A display's clipboard tells of its new owner by an event.
    ASSERT_TRUE(QTest::qWaitFor([] { return !QGuiApplication::clipboard()->text().isEmpty(); }));
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);

    std::vector<std::vector<std::string>> expected{{model.Captions()[0], model.Captions()[2]}};
    for (int row = 0; row < model.rowCount(); ++row)
        expected.push_back({model.CellText(row, 0), model.CellText(row, 2)});
    EXPECT_EQ(expected[0], (std::vector<std::string>{"Index", "ifDescr"}));

    const std::string csv = Text(data->text());
    std::vector<std::vector<std::string>> csvLines;
    for (size_t start = 0; start < csv.size();) {
        const size_t end = csv.find("\r\n", start);
        csvLines.push_back(SplitDelimited(csv.substr(start, end - start), ','));
        start = end + 2;
    }
    EXPECT_EQ(csvLines, expected);

    QTextDocument document;
    document.setHtml(data->html());
    QTextTable* table = nullptr;
    for (QTextFrame* frame : document.rootFrame()->childFrames())
        if ((table = qobject_cast<QTextTable*>(frame))) break;
    ASSERT_NE(table, nullptr);
    std::vector<std::vector<std::string>> htmlLines;
    for (int row = 0; row < table->rows(); ++row) {
        std::vector<std::string> line;
        for (int column = 0; column < table->columns(); ++column) {
            const QTextTableCell cell = table->cellAt(row, column);
            QTextCursor cursor = cell.firstCursorPosition();
            cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
            // The page's line break after each cell reads as a blank.
            line.push_back(Text(cursor.selectedText().trimmed()));
        }
        htmlLines.push_back(line);
    }
    EXPECT_EQ(htmlLines, expected);
}

TEST_F(TableWindowTest, ExportWritesTheGridWithItsHeader) {
    SnmpdProcess agent;
    TTableWindow* window = OpenAndRead("ifTable");
    ASSERT_NE(window, nullptr);
    const TTableGridModel& model = window->Model();
    const QString csvFile = FFolder.filePath("grid.csv");
    const QString xmlFile = FFolder.filePath("grid.xml");
    FDesktop->SaveAs = {csvFile, xmlFile};
    window->findChild<QAction*>("acExport")->trigger();
    window->findChild<QAction*>("acExport")->trigger();

    QFile csv(csvFile);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = csv.readAll().split('\n');
    ASSERT_EQ(lines.size(), model.rowCount() + 2); // the header, the rows, and after the last CR LF
    const std::vector<std::string> header = SplitDelimited(lines[0].chopped(1).toStdString(), ',');
    EXPECT_EQ(header, model.Captions());
    const std::vector<std::string> first = SplitDelimited(lines[1].chopped(1).toStdString(), ',');
    ASSERT_EQ(first.size(), static_cast<size_t>(model.columnCount()));
    for (int column = 0; column < model.columnCount(); ++column) {
        const std::string caption = model.Captions()[static_cast<size_t>(column)];
        if (!caption.starts_with("ifIn") && !caption.starts_with("ifOut")) {
            EXPECT_EQ(first[static_cast<size_t>(column)], model.CellText(0, column));
        }
    }

    QFile xml(xmlFile);
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
    QDomDocument document;
    ASSERT_TRUE(document.setContent(&xml));
    const QDomNodeList columns = document.elementsByTagName("Column");
    ASSERT_EQ(columns.size(), model.columnCount());
    EXPECT_EQ(columns.at(2).toElement().text(), "ifDescr");
    EXPECT_EQ(document.elementsByTagName("Row").size(), model.rowCount());
    EXPECT_TRUE(Status(*window).find("Exported") != std::string::npos);
}

TEST_F(TableWindowTest, RefreshColoursTheCellsThatChanged) {
    SnmpdProcess agent;
    TTableWindow* window = OpenAndRead("ifTable");
    ASSERT_NE(window, nullptr);
    const TTableGridModel& model = window->Model();
    const auto column = [&](const char* name) {
        const std::vector<std::string> captions = model.Captions();
        return static_cast<int>(std::find(captions.begin(), captions.end(), name) -
                                captions.begin());
    };
    const int octets = column("ifInOctets");
    const int descr = column("ifDescr");
    // Nothing is changed before a second read.
    for (int c = 0; c < model.columnCount(); ++c)
        EXPECT_FALSE(model.CellChanged(0, c));
    // F5 reads again; a cell is coloured exactly when it differs from the
    // read before, for that one cycle.
    for (int read = 0; read < 2; ++read) {
        const std::string before = model.CellText(0, octets);
        QTest::keyClick(window, Qt::Key_F5);
        WaitForRead(*window);
        EXPECT_EQ(model.CellChanged(0, octets), model.CellText(0, octets) != before);
        EXPECT_FALSE(model.CellChanged(0, descr));
        EXPECT_FALSE(model.data(model.index(0, descr), Qt::BackgroundRole).isValid());
    }

    // Auto Refresh reads by itself until the agent's counters move (it keeps
    // them for a few seconds); the reads cross the loopback, so they do.
    window->SetAutoRefresh(true, 1);
    const std::string first = model.CellText(0, octets);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !window->Reading() && model.CellText(0, octets) != first; }, 20000));
    window->SetAutoRefresh(false, 1);
    EXPECT_TRUE(model.CellChanged(0, octets));
    EXPECT_EQ(model.data(model.index(0, octets), Qt::BackgroundRole).value<QColor>(),
              TTableGridModel::ChangedColor);
    EXPECT_FALSE(model.CellChanged(0, descr));
}

TEST_F(TableWindowTest, EachWindowKeepsItsPlaceAcrossCloseAndRestart) {
    FakeAgent agent("127.0.0.1", 161, TableAgent({OctetsBinding("1.3.6.1.2.1.1.1.0", "box")}));
    TTableWindow* first = Open("ifTable");
    TTableWindow* second = Open("ipAddrTable");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(second->windowTitle(), "ipAddrTable on 127.0.0.1");
    WaitForRead(*first);
    WaitForRead(*second);
    const QRect firstPlace(130, 90, 500, 310);
    const QRect secondPlace(60, 200, 640, 280);
    // A window manager places a window when it gets round to it.
    const auto placedAt = [](QWidget* window, const QRect& place) {
        return QTest::qWaitFor([&] { return QRect(window->pos(), window->size()) == place; }, 3000);
    };
    for (const auto& [window, place] : {std::pair{first, firstPlace}, {second, secondPlace}}) {
        window->move(place.topLeft());
        window->resize(place.size());
        ASSERT_TRUE(placedAt(window, place));
    }
    first->close();
    QTest::qWait(0);
    first = Open("ifTable");
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(placedAt(first, firstPlace)) << first->x() << "," << first->y();

    // The main window's close saves both; a new start puts them back.
    FForm->close();
    FForm.reset();
    QFile file(FFolder.filePath("tolvane.XML"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    EXPECT_TRUE(saved.contains("<TableViews><View ")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("Name=\"ifTable on 127.0.0.1\"")) << saved.toStdString();
    OpenWindow();
    for (const auto& [oid, place] :
         {std::pair{"ifTable", firstPlace}, {"ipAddrTable", secondPlace}}) {
        TTableWindow* window = Open(oid);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(placedAt(window, place)) << oid;
    }
}

// The fixture tables with our own module loaded in the window, each opened
// by a name the module gives it (the table, its entry, a column): the index
// columns and the columns are headed by the module's names, and each cell is
// the Value the main list shows, enumerations and hints as there. An object
// of the module that is no table is named by it.
TEST_F(TableWindowTest, FixtureTablesThroughALoadedModuleShowTheMainListsValues) {
    FakeAgent agent("127.0.0.1", 161, MultiTableAgent(fixturetables::FixtureTables()));
    QStringList paths;
    for (const std::string& path : fixturetables::FixtureMibPaths()) paths << QString::fromStdString(path);
    FForm->Mib().AddPaths(paths);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !FForm->Mib().Loading(); }, 120000));
    const std::vector<std::pair<QString, std::vector<std::string>>> cases = {
        {"fixSparseTable",
         {"fixSparseIndex", "fixSparseName", "fixSparseStatus", "fixSparseTemperature", "fixSparseNote"}},
        {"fixNameEntry", {"fixNameKey", "fixNameValue", "fixNameState"}},
        {"fixPeerType", {"fixPeerIfIndex", "fixPeerAddress", "fixPeerPhysAddress", "fixPeerType"}},
        {"TOLVANE-FIXTURE-TABLE-MIB::fixInetName",
         {"fixInetAddressType", "fixInetAddress", "fixInetName", "fixInetHits"}},
    };
    for (const auto& [name, captions] : cases) {
        SCOPED_TRACE(name.toStdString());
        TTableWindow* window = OpenAndRead(name);
        ASSERT_NE(window, nullptr) << Messages().join("; ").toStdString();
        EXPECT_GT(window->Model().rowCount(), 2);
        EXPECT_EQ(window->Model().Captions(), captions);
        ExpectTheMainListsValues(window->Model());
        window->close();
    }
    EXPECT_EQ(Open("fixSparseName.1"), nullptr);
    EXPECT_EQ(Messages(), QStringList({"fixSparseName.1 is not a table."}));
}

} // namespace
