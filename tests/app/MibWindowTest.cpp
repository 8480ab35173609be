// SPDX-License-Identifier: GPL-3.0-or-later
// The window with loaded MIB modules: rows named by them against snmpd, the
// MIB tree and its details, the OID box's names, broken folders and a parser
// that dies, and the user's paths kept across a restart.
#include "app/StatusLine.h"
#include "../mib/MibTestData.h"
#include "WindowTestSupport.h"
#include "app/MibFeature.h"
#include "app/VersionBox.h"
#include "mib/LoadedModules.h"
#include "mib/ObjectCatalog.h"
#include "support/SnmpdProcess.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QComboBox>
#include <QCompleter>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <map>

using namespace testsupport;
using namespace windowtest;

namespace {

// A column and an instance are appended to this to make a row's OID: ".16.1" is
// ifPromiscuousMode.1, and IfHCInOctets is its column 6.
const char* const IfXEntry = "1.3.6.1.2.1.31.1.1.1";
const char* const IfHCInOctets = "1.3.6.1.2.1.31.1.1.1.6";

QStringList DataPaths() {
    QStringList paths;
    for (const std::string& folder : mibtest::DataFolders()) paths << QString::fromStdString(folder);
    return paths;
}

// Runs the window with version 2c chosen and gives the tests short ways to load modules, walk and
// read the rows back.
class MibWindowTest : public WindowFixture {
protected:
    TMibFeature& Mib() const { return FForm->Mib(); }

    void SetUp() override {
        WindowFixture::SetUp();
        // Counter64 columns answer in version 2c only; room for the tree.
        W().cbxVersion->setCurrentIndex(W().cbxVersion->findText("2c"));
        FForm->resize(900, 600);
    }
    // Loading goes on while the event loop runs, so this waits up to two minutes for it to end. It
    // says nothing of success: a load that fails ends the wait as well, which the dying parser's
    // test relies on.
    void LoadPaths(const QStringList& paths) {
        Mib().AddPaths(paths);
        ASSERT_TRUE(QTest::qWaitFor([this] { return !Mib().Loading(); }, 120000));
    }
    void Walk(const QString& oid) {
        Type("tarnel", "127.0.0.1", oid);
        W().acWalk->trigger();
        WaitUntilIdle(*FForm);
    }
    // Keys each row by its third cell, the OID. In the row, cell 0 is the module, 1 the name and 4
    // the value.
    std::map<std::string, std::vector<std::string>> RowsByOID() const {
        std::map<std::string, std::vector<std::string>> rows;
        for (const auto& row : ShownRows(*FForm)) rows[row[2]] = row;
        return rows;
    }
    // Finds a widget or action by object name and type. A missing one is recorded as a failure
    // under its name, and the null is still returned.
    template <typename T> T* Part(const char* name) const {
        T* part = FForm->findChild<T*>(name);
        EXPECT_NE(part, nullptr) << name;
        return part;
    }
    // Goes from name to OID text, to arcs, to the object. It needs a finished load and a name the
    // modules know, since each result is dereferenced directly.
    const TMibObject& Object(const char* name) const {
        const auto oid = Mib().Modules()->Resolve(name);
        const auto found = Mib().Modules()->Find(*ParseOidArcs(*oid));
        return *found.Object;
    }
};

TEST_F(MibWindowTest, LoadedModulesNameWhatTheBuiltInListDidNotAndLeaveItsRowsAlone) {
    SnmpdProcess agent;
    Walk("1.3.6.1.2.1.2");
    // Kept as the measure for the second walk: loading modules must not change rows the built-in
    // list already names.
    const auto builtIn = RowsByOID();
    Walk(IfXEntry);
    for (const auto& [oid, row] : RowsByOID()) EXPECT_EQ(row[1], "") << oid;

    LoadPaths(DataPaths());
    EXPECT_TRUE(QRegularExpression("^Loaded [0-9,]+ MIB modules, [0-9,]+ objects(; [0-9,]+ with problems)?$")
                    .match(W().StatusBar1->Text())
                    .hasMatch())
        << W().StatusBar1->Text().toStdString();

    Walk("1.3.6.1.2.1.2");
    // Equal sizes, together with at() below throwing for an unknown OID, mean that both walks
    // listed the same OIDs.
    EXPECT_EQ(RowsByOID().size(), builtIn.size());
    // The second prefix has no closing dot, so it covers column 1 and columns 10 to 19. Rows under
    // these prefixes are compared by module and name only, the others by every cell.
    for (const auto& [oid, row] : RowsByOID())
        if (!oid.starts_with("1.3.6.1.2.1.2.2.1.10.") && !oid.starts_with("1.3.6.1.2.1.2.2.1.1") &&
            !oid.starts_with("1.3.6.1.2.1.2.2.1.9."))
            EXPECT_EQ(row, builtIn.at(oid)) << oid; // counters and times move between walks
        else
            EXPECT_EQ(std::vector(row.begin(), row.begin() + 2), std::vector(builtIn.at(oid).begin(), builtIn.at(oid).begin() + 2));

    Walk(IfXEntry);
    const auto named = RowsByOID();
    // Stops here with a clear failure, where at() would throw.
    ASSERT_TRUE(named.count(std::string(IfHCInOctets) + ".1"));
    EXPECT_EQ(named.at(std::string(IfHCInOctets) + ".1")[0], "IF-MIB");
    EXPECT_EQ(named.at(std::string(IfHCInOctets) + ".1")[1], "ifHCInOctets.1");
    // ifPromiscuousMode: a TruthValue, shown by its enumeration's label.
    const auto promiscuous = named.at(std::string(IfXEntry) + ".16.1");
    EXPECT_EQ(promiscuous[1], "ifPromiscuousMode.1");
    EXPECT_EQ(promiscuous[4], "false(2)");
    for (const auto& [oid, row] : named) EXPECT_EQ(row[0], "IF-MIB") << oid;

    // The OID box takes the loaded names, an instance after them too.
    Type("tarnel", "127.0.0.1", "IF-MIB::ifHCInOctets.1");
    W().acGet->trigger();
    WaitUntilIdle(*FForm);
    ASSERT_EQ(ShownRows(*FForm).size(), 1u);
    EXPECT_EQ(ShownRows(*FForm)[0][1], "ifHCInOctets.1");
}

TEST_F(MibWindowTest, TreeFindsAsTypedClickFillsTheOIDBoxDoubleClickWalksAndDetailsFollow) {
    SnmpdProcess agent;
    LoadPaths(DataPaths());
    W().cbxCommunity->setEditText("tarnel");
    W().cbxHost->setEditText("127.0.0.1");
    Part<QAction>("acMibTree")->trigger();
    auto* tree = Part<QTreeView>("tvMibTree");
    auto* details = Part<QPlainTextEdit>("memMibDetails");
    ASSERT_TRUE(tree->isVisible());

    // Typing in the filter moves the tree's current item to a match, and the details follow
    // without a click. The item's text is the name with its last arc.
    QTest::keyClicks(Part<QLineEdit>("edtMibFilter"), "ifHCIn");
    const QModelIndex found = tree->currentIndex();
    EXPECT_EQ(found.data().toString(), "ifHCInOctets (6)");
    EXPECT_TRUE(details->toPlainText().startsWith("IF-MIB::ifHCInOctets\n"));

    Settle();
    // The item must be inside the viewport before its rectangle is taken, or the click would miss
    // it.
    tree->scrollTo(found);
    const QPoint at = tree->visualRect(found).center();
    // Sent to the viewport, since visualRect gives viewport coordinates and that is the widget
    // which gets the mouse events.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(W().cbxOID->currentText(), IfHCInOctets);
    // The double click starts the walk by itself; no action is triggered here.
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
    WaitUntilIdle(*FForm);
    const auto rows = ShownRows(*FForm);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0][1], "ifHCInOctets.1");

    // The details of a row: those the loader gives for its object.
    Walk("1.3.6.1.2.1.2.2.1.3");
    // Making a result row current must replace the tree item's details, still ifHCInOctets, with
    // those of ifType.
    W().ListView1->setCurrentIndex(W().ListView1->model()->index(0, 0));
    EXPECT_EQ(details->toPlainText().toStdString(), DescribeLoadedObject(*Mib().Modules(), Object("IF-MIB::ifType")));
    EXPECT_TRUE(details->toPlainText().contains("IANAifType")) << details->toPlainText().toStdString();

    // The OID box's list offers loaded names as they are typed.
    W().cbxOID->setEditText("");
    // Real key events are sent because setting the text from code does not start the completer.
    QTest::keyClicks(W().cbxOID->lineEdit(), "ifHCOut");
    // The completion model holds just the matches for what is typed, not the whole list of names.
    const QAbstractItemModel* offered = W().cbxOID->completer()->completionModel();
    QStringList names;
    for (int i = 0; i < offered->rowCount(); ++i) names << offered->index(i, 0).data().toString();
    EXPECT_TRUE(names.contains("ifHCOutOctets")) << names.join(",").toStdString();
}

TEST_F(MibWindowTest, APaneFirstOpenedAfterTheLoadAndASelectionShowsBoth) {
    SnmpdProcess agent;
    LoadPaths(DataPaths());
    Walk("1.3.6.1.2.1.2.2.1.3");
    W().ListView1->setCurrentIndex(W().ListView1->model()->index(0, 0));
    // The load and the selection both happened before the pane was opened, so it has to pick up
    // the modules and the current row now.
    Part<QAction>("acMibTree")->trigger();
    EXPECT_EQ(Part<QPlainTextEdit>("memMibDetails")->toPlainText().toStdString(),
              DescribeLoadedObject(*Mib().Modules(), Object("IF-MIB::ifType")));
    QTest::keyClicks(Part<QLineEdit>("edtMibFilter"), "ifHCIn");
    EXPECT_EQ(Part<QTreeView>("tvMibTree")->currentIndex().data().toString(), "ifHCInOctets (6)");
}

TEST_F(MibWindowTest, BrokenFilesAreListedAndADyingParserLeavesTheCatalogAsItWas) {
    LoadPaths(DataPaths() << QString::fromStdString(mibtest::FixtureFolder()));
    ASSERT_NE(Mib().Modules(), nullptr);
    EXPECT_TRUE(W().StatusBar1->Text().contains(" with problems"));
    Part<QAction>("acMibProblems")->trigger();
    auto* problems = Part<QTreeWidget>("lvMibProblems");
    std::map<QString, QString> lineOf;
    for (int i = 0; i < problems->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = problems->topLevelItem(i);
        // Files are keyed by the part after the last slash, with the second column, the line of
        // the problem, as the value.
        lineOf[item->text(0).section('/', -1)] = item->text(1);
        EXPECT_FALSE(item->text(2).isEmpty());
    }
    for (const char* file : {"EMPTY.txt", "GARBAGE.bin", "TOLVANE-SYNTAX-ERROR-MIB.txt"})
        EXPECT_TRUE(lineOf.count(file)) << file;
    EXPECT_NE(lineOf["TOLVANE-SYNTAX-ERROR-MIB.txt"], "");
    // The other modules loaded, the one under another file name included.
    EXPECT_TRUE(Mib().Modules()->Resolve("IF-MIB::ifHCInOctets"));
    EXPECT_TRUE(Mib().Catalog()->OIDOf("TOLVANE-WIDGET-MIB::widgetTable") || Mib().Modules()->Resolve("widgetTable"));

    // Kept to compare by address: after the failed load the very same modules must still be in
    // use.
    const TLoadedModules* before = Mib().Modules();
    QFile script(FFolder.filePath("dying-parser"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The script kills itself with SIGKILL, so the parser ends by a signal, without output or an
    // exit code.
    script.write("#!/bin/sh\nkill -KILL $$\n");
    // Closing writes the buffered text out, and Linux refuses to run a file still open for
    // writing.
    script.close();
    // A newly created file is not executable, and the parser must fail by dying, not by failing to
    // start.
    script.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    // Must be set before the next load, which is the one meant to meet the dying parser.
    Mib().Places().Parser = script.fileName().toStdString();
    LoadPaths({FFolder.path()});
    EXPECT_TRUE(W().StatusBar1->Text().startsWith("MIB modules not loaded: "))
        << W().StatusBar1->Text().toStdString();
    EXPECT_EQ(Mib().Modules(), before);
    EXPECT_EQ(Mib().Catalog()->NameOf(std::string(IfHCInOctets) + ".1").Name.First, "ifHCInOctets");
}

TEST_F(MibWindowTest, UserPathsAndThePanePlaceSurviveACloseAndRestart) {
    const QStringList paths = DataPaths().mid(0, 2);
    LoadPaths(paths);
    Part<QAction>("acMibTree")->trigger();
    FForm->close();
    // Opens the window again after the close. Parts are looked up afresh from here on, as those
    // found earlier belonged to the closed window.
    OpenWindow();
    EXPECT_EQ(Mib().Settings().Paths, std::vector<QString>(paths.begin(), paths.end()));
    // The tree's action was not triggered in this window, so the dock is visible only because its
    // place was kept.
    EXPECT_TRUE(Part<QWidget>("MibTreeDock")->isVisible());
    auto* unload = Part<QMenu>("mnuUnloadMib");
    ASSERT_EQ(unload->actions().size(), 2);
    EXPECT_EQ(unload->actions()[0]->text(), paths[0]);
    // The saved paths load without being added again. Loading() alone could be false before that
    // load has begun, so the modules must be there too.
    ASSERT_TRUE(QTest::qWaitFor([this] { return Mib().Modules() != nullptr && !Mib().Loading(); }, 120000));
    // The menu has one action per path, in the order of the paths; the second removes the second
    // path and leaves the first.
    unload->actions()[1]->trigger();
    EXPECT_EQ(Mib().Settings().Paths, std::vector<QString>{paths[0]});
    // Lets any load begun by the removal end before the test does.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Mib().Loading(); }, 120000));
}

} // namespace
