// SPDX-License-Identifier: GPL-3.0-or-later
// The Watch command of the main window: rows of a Walk into their agent's
// Watch window, against scripted agents whose counters grow by a known step
// between polls; a Walk beside the polls; a saved list reopened after a
// close; and the graph's pause and zoom.
#include "WindowTestSupport.h"

#include "app/WatchWindow.h"
#include "app/WatchWindows.h"

#include <QAction>
#include <QCheckBox>
#include <QChart>
#include <QComboBox>
#include <QFile>
#include <QInputDialog>
#include <QLineSeries>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeView>

#include <atomic>

using namespace windowtest;
using namespace testsupport;

namespace {

constexpr const char* UpTime = "1.3.6.1.2.1.1.3.0";
constexpr const char* InOctets = "1.3.6.1.2.1.2.2.1.10.1";
constexpr const char* InDiscards = "1.3.6.1.2.1.2.2.1.13.1";
constexpr const char* HCInOctets = "1.3.6.1.2.1.31.1.1.1.6.1";
constexpr const char* Descr = "1.3.6.1.2.1.2.2.1.2.1";

std::vector<RawBinding> WalkedRows() {
    std::vector<RawBinding> rows = {
        UnsignedBinding(UpTime, 0x43, 1000),
        OctetsBinding(Descr, "lo"),
        UnsignedBinding(InOctets, 0x41, 7),
        UnsignedBinding(InDiscards, 0x41, 3),
        RawBinding{HCInOctets, 0x46, BerUnsignedContent(9)},
    };
    // A long run of other rows, so that a Walk spans several polls' requests.
    for (int i = 1; i <= 500; ++i)
        rows.push_back(UnsignedBinding("1.3.6.1.2.1.99.1." + std::to_string(i), 0x42, i));
    return rows;
}

// An agent whose GetRequests with sysUpTime.0 are polls: poll k answers an
// uptime of 1000 + 500 k ticks (5 s a poll) and counters that grow by a fixed
// step a poll; any other request is answered from a fixed table, as a Walk
// sees it.
struct TCountingAgent {
    std::atomic<uint64_t> Polls{0};
    FakeResponder Table = TableAgent(WalkedRows());
    FakeAgent Agent;

    explicit TCountingAgent(const char* address)
        : Agent(address, 161, FakeResponder([this](const std::string& r) { return Answer(r); })) {}

    std::optional<std::string> Answer(const std::string& request) {
        const auto query = ParseMessage(request);
        if (!query) return std::nullopt;
        const bool poll = query->fields.pduTag == GetRequestTag &&
                          std::any_of(query->bindings.begin(), query->bindings.end(),
                                      [](const RawBinding& b) { return b.oid == UpTime; });
        if (!poll) return Table(request);
        const uint64_t k = Polls++;
        std::vector<RawBinding> bindings;
        for (const RawBinding& asked : query->bindings) {
            const std::string& oid = asked.oid;
            if (oid == UpTime)
                bindings.push_back(UnsignedBinding(oid, 0x43, 1000 + 500 * k));
            else if (oid == InOctets) // 1,000 octets a second, and a wrap on the way
                bindings.push_back(UnsignedBinding(oid, 0x41, (4294962296 + 5000 * k) % 4294967296));
            else if (oid == HCInOctets)
                bindings.push_back(RawBinding{oid, 0x46, BerUnsignedContent(100 + 12345 * k)});
            else if (oid == InDiscards)
                bindings.push_back(UnsignedBinding(oid, 0x41, 10 * k));
            else if (oid.starts_with("1.3.6.1.2.1.31.1.1.1.19.")) // discontinuity time
                bindings.push_back(UnsignedBinding(oid, 0x43, 0));
            else // ifSpeed, ifHighSpeed
                bindings.push_back(UnsignedBinding(oid, 0x42, oid.starts_with("1.3.6.1.2.1.2.") ? 10'000'000 : 10));
        }
        MessageFields fields = query->fields;
        fields.pduTag = GetResponseTag;
        return BuildMessage(fields, bindings);
    }
};

class WatchCommandTest : public WindowFixture {
protected:
    // A Walk of the agent's interface rows, then Watch on the rows of these OIDs.
    TWatchWindow* WalkAndWatch(const QString& host, const std::vector<std::string>& oids) {
        // A Watch window opened before has the focus; the user comes back.
        FForm->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(FForm.get()));
        Type("tarnel", host, "1.3.6.1.2.1");
        W().acWalk->trigger();
        const TWindowParts w = W();
        w.ListView1->clearSelection();
        const std::vector<std::string> shown = ShownOIDs(*FForm);
        for (const std::string& oid : oids) {
            const auto at = std::find(shown.begin(), shown.end(), oid);
            EXPECT_NE(at, shown.end()) << oid;
            if (at == shown.end()) continue;
            const QModelIndex index = w.ListView1->model()->index(int(at - shown.begin()), 0);
            w.ListView1->selectionModel()->select(
                index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        QTest::keyClick(FForm.get(), Qt::Key_W, Qt::ControlModifier | Qt::ShiftModifier);
        for (TWatchWindow* window : FForm->WatchWindows().Windows())
            if (window->List().Host == host.toStdString()) {
                // It comes to the front, as the user sees it.
                EXPECT_TRUE(QTest::qWaitForWindowActive(window));
                return window;
            }
        ADD_FAILURE() << "no Watch window for " << host.toStdString();
        return nullptr;
    }

    static QTableWidget* Objects(TWatchWindow* window) {
        return window->findChild<QTableWidget*>("WatchObjects");
    }

    // Polls at 1 s until the window shows at least this many cycles.
    static void WaitForCycles(TWatchWindow* window, size_t cycles) {
        window->SetInterval(1);
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->History().Size() >= cycles; }, 15000));
    }
};

} // namespace

TEST_F(WatchCommandTest, WatchedCountersShowExactRatesInTheirAgentsWindow) {
    TCountingAgent agent("127.0.0.1");
    TWatchWindow* window = WalkAndWatch("127.0.0.1", {InOctets, HCInOctets, Descr});
    ASSERT_TRUE(window);
    // The description is no number: only the counters are watched, with what
    // IF-MIB tells of them.
    const TWatchList list = window->List();
    ASSERT_EQ(list.Objects.size(), 2u);
    EXPECT_EQ(list.Objects[0].Name, "ifInOctets.1");
    EXPECT_EQ(list.Objects[0].Units, "octets");
    EXPECT_EQ(list.Objects[0].DiscontinuityOid, "1.3.6.1.2.1.31.1.1.1.19.1");
    EXPECT_EQ(list.Objects[0].SpeedOid, "1.3.6.1.2.1.2.2.1.5.1");
    EXPECT_EQ(list.Objects[1].SpeedOid, "1.3.6.1.2.1.31.1.1.1.15.1");
    EXPECT_EQ(list.Objects[1].SpeedScale, 1'000'000);
    EXPECT_EQ(list.Community, "tarnel");
    EXPECT_TRUE(window->isVisible());

    WaitForCycles(window, 3);
    QTableWidget* objects = Objects(window);
    EXPECT_EQ(objects->item(0, 0)->text(), "ifInOctets.1");
    EXPECT_EQ(objects->item(0, 4)->text(), "1000.00 /s");
    EXPECT_EQ(objects->item(1, 4)->text(), "2469.00 /s");
    window->SetBitsPerSecond(true);
    WaitForCycles(window, 4);
    EXPECT_EQ(objects->item(0, 4)->text(), "8000.00 /s");

    // Watch again from the same agent adds what it lacks, in the same window.
    EXPECT_EQ(WalkAndWatch("127.0.0.1", {InOctets, InDiscards}), window);
    EXPECT_EQ(window->List().Objects.size(), 3u);
    EXPECT_EQ(window->List().Objects[2].Units, "packets");
    EXPECT_EQ(FForm->WatchWindows().Windows().size(), 1u);
}

// The poller speaks versions 1 and 2c: a version 3 agent is refused with a
// word, never asked with the community instead of its user.
TEST_F(WatchCommandTest, AVersion3AgentIsRefusedAndNothingIsSent) {
    TCountingAgent agent("127.0.0.1");
    TWatchObject counter;
    counter.Name = "ifInOctets.1";
    counter.Oid = "1.3.6.1.2.1.2.2.1.10.1";
    counter.Type = 0x41;
    EXPECT_EQ(FForm->WatchWindows().Watch(TWatchAgent{"127.0.0.1", 161, 3, "tarnel"}, {counter}),
              nullptr);
    EXPECT_TRUE(FForm->WatchWindows().Windows().empty());
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages()[0].contains("version 3")) << Messages()[0].toStdString();
    Settle();
    EXPECT_EQ(agent.Polls, 0u);
}

TEST_F(WatchCommandTest, EachAgentHasAWindowOfItsOwn) {
    TCountingAgent first("127.0.0.1");
    TCountingAgent second("127.0.0.2");
    TWatchWindow* one = WalkAndWatch("127.0.0.1", {InOctets});
    TWatchWindow* two = WalkAndWatch("127.0.0.2", {HCInOctets});
    ASSERT_TRUE(one && two);
    EXPECT_NE(one, two);
    EXPECT_EQ(two->windowTitle(), "Watch 127.0.0.2");
    WaitForCycles(one, 2);
    WaitForCycles(two, 2);
    EXPECT_EQ(Objects(one)->item(0, 4)->text(), "1000.00 /s");
    EXPECT_EQ(Objects(two)->item(0, 4)->text(), "2469.00 /s");
    EXPECT_GE(first.Polls, 2u);
    EXPECT_GE(second.Polls, 2u);
}

TEST_F(WatchCommandTest, AWalkBesideThePollsListsWhatAWalkAloneLists) {
    TCountingAgent agent("127.0.0.1");
    Type("tarnel", "127.0.0.1", "1.3.6.1.2.1");
    W().acWalk->trigger();
    const auto alone = ShownRows(*FForm);
    TWatchWindow* window = WalkAndWatch("127.0.0.1", {InOctets, HCInOctets});
    ASSERT_TRUE(window);
    WaitForCycles(window, 1);
    const size_t before = window->History().Size();
    Type("tarnel", "127.0.0.1", "1.3.6.1.2.1");
    W().acWalk->trigger();
    EXPECT_EQ(ShownRows(*FForm), alone);
    // The polls went on meanwhile, and still do.
    WaitForCycles(window, before + 2);
    EXPECT_EQ(Objects(window)->item(0, 4)->text(), "1000.00 /s");
}

TEST_F(WatchCommandTest, ASavedListReopensAfterACloseWithoutItsCommunity) {
    TCountingAgent agent("127.0.0.1");
    TWatchWindow* window = WalkAndWatch("127.0.0.1", {InOctets, HCInOctets});
    ASSERT_TRUE(window);
    window->SetInterval(7);
    window->move(40, 30);
    window->resize(420, 300);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->frameGeometry().topLeft() == QPoint(40, 30); }));
    const QRect place = window->frameGeometry();
    FDesktop->OnDialog = [](QDialog& dialog) {
        if (auto* input = qobject_cast<QInputDialog*>(&dialog)) input->setTextValue("edge");
    };
    window->findChild<QPushButton*>("btnSaveList")->click();
    FForm->close();
    FForm.reset(); // the Watch windows go with their main window

    QFile file(FFolder.filePath("tolvane.XML"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    const qsizetype lists = text.indexOf("<WatchLists>");
    ASSERT_GE(lists, 0) << text.toStdString();
    const QByteArray section = text.mid(lists, text.indexOf("</WatchLists>") - lists);
    EXPECT_TRUE(section.contains("Name=\"edge\"")) << section.toStdString();
    EXPECT_FALSE(section.contains("tarnel")) << section.toStdString();
    EXPECT_TRUE(text.contains("<WatchWindow>"));

    OpenWindow();
    Type("otter", "127.0.0.9", "1.3.6.1.2.1");
    QString offered;
    FDesktop->OnDialog = [&offered](QDialog& dialog) {
        if (auto* input = qobject_cast<QInputDialog*>(&dialog)) offered = input->comboBoxItems().join(",");
    };
    FForm->findChild<QAction*>("acOpenWatchList")->trigger();
    EXPECT_EQ(offered, "edge");
    const std::vector<TWatchWindow*> windows = FForm->WatchWindows().Windows();
    ASSERT_EQ(windows.size(), 1u);
    const TWatchList reopened = windows.front()->List();
    EXPECT_EQ(reopened.Host, "127.0.0.1");
    EXPECT_EQ(reopened.Community, "otter"); // the query panel's, not the file's
    EXPECT_EQ(reopened.IntervalSeconds, 7);
    ASSERT_EQ(reopened.Objects.size(), 2u);
    EXPECT_EQ(reopened.Objects[1].Oid, HCInOctets);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(windows.front()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return windows.front()->frameGeometry() == place; }, 3000))
        << windows.front()->frameGeometry().x() << "," << windows.front()->frameGeometry().y()
        << " " << place.x() << "," << place.y();
}

TEST_F(WatchCommandTest, PauseHoldsTheGraphAndResetZoomBringsTheHourBack) {
    TCountingAgent agent("127.0.0.1");
    TWatchWindow* window = WalkAndWatch("127.0.0.1", {InDiscards});
    ASSERT_TRUE(window);
    WaitForCycles(window, 2);
    const auto drawn = [window] {
        qsizetype points = 0;
        for (QAbstractSeries* series : window->Chart().series())
            points += static_cast<QLineSeries*>(series)->count();
        return points;
    };
    window->findChild<QCheckBox*>("chkPause")->setChecked(true);
    const qsizetype paused = drawn();
    WaitForCycles(window, window->History().Size() + 2);
    EXPECT_EQ(drawn(), paused);
    EXPECT_EQ(Objects(window)->item(0, 4)->text(), "2.00 /s"); // the list goes on
    window->findChild<QCheckBox*>("chkPause")->setChecked(false);
    EXPECT_GT(drawn(), paused);

    window->Chart().zoomIn(QRectF(window->Chart().plotArea().center(), QSizeF(20, 20)));
    EXPECT_TRUE(window->Chart().isZoomed());
    window->findChild<QPushButton*>("btnResetZoom")->click();
    EXPECT_FALSE(window->Chart().isZoomed());
}
