// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a table for the Table View:
//   table_fast               a table of 10,000 rows by 20 columns from a fast
//                            agent of its own (127.0.0.2:161, answered from a
//                            thread), read by the table reader beside a bulk
//                            Walk of the same columns by the query driver;
//   table_snmpd              ifTable of the private snmpd read by the
//                            reader beside snmptable -v2c at -Cr25 and -Cr100
//                            (the faster of the two by three runs each; its
//                            time includes its process start, ours does not).
//   table_window             the same ifTable as a user meets it: the main
//                            window already open (offscreen), Table View
//                            triggered as Ctrl+T does, to the table window's
//                            last row in its grid, the outcome in its status
//                            bar and the grid painted, beside snmptable as a
//                            whole process; the grid's shape is checked
//                            against snmptable's once before timing;
//   table_view               for reference, both as whole processes: the
//                            Table View window's read in table-view (its
//                            time includes starting a Qt Core process)
//                            beside snmptable.
// Each figure runs both sides in pairs (as many as --benchmark_repetitions
// says, 9 at least), order alternating, after one pair not counted, and
// writes the median of the per-pair ratios (theirs / ours: above 1 ours is
// faster) with the lowest and highest into the JSON of --benchmark_out, as
// scripts/bench reads a program that times its own pairs.

#include "AgentReply.h"
#include "BenchDesktop.h"
#include "BenchSupport.h"
#include "WindowParts.h"
#include "app/QueryDriver.h"
#include "app/TableGridModel.h"
#include "app/TableRead.h"
#include "app/TableWindow.h"
#include "mib/ObjectCatalog.h"
#include "mib/OidList.h"
#include "snmp/SnmpClient.h"
#include "support/TableShape.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QStatusBar>
#include <QTableView>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <sstream>
#include <functional>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const char* const FastHost = "127.0.0.2";
const std::string Table = "1.3.6.1.4.1.99999.1";
const std::string Entry = Table + ".1";
constexpr uint32_t Rows = 10000;
constexpr uint32_t Columns = 20;

// The object after an OID in a table of Columns by Rows, as (column, row);
// column 0 past the end.
std::pair<uint32_t, uint32_t> After(const std::string& oid) {
    if (oid.compare(0, Entry.size(), Entry) != 0 || oid.size() <= Entry.size() + 1) {
        return oid <= Entry ? std::pair{1u, 1u} : std::pair{0u, 0u};
    }
    const char* text = oid.c_str() + Entry.size() + 1;
    char* end = nullptr;
    const auto column = static_cast<uint32_t>(std::strtoul(text, &end, 10));
    const uint32_t row = *end == '.' ? static_cast<uint32_t>(std::strtoul(end + 1, nullptr, 10)) : 0;
    if (column == 0) return {1, 1};
    if (column > Columns) return {0, 0};
    if (row < Rows) return {column, row + 1};
    return column < Columns ? std::pair{column + 1, 1u} : std::pair{0u, 0u};
}

// Answers GetNext and GetBulk for every binding asked, in version 1 and 2c.
class TFastTableAgent {
public:
    TFastTableAgent() {
        FSocket = BoundUdpSocket(FastHost, 161);
        FThread = std::thread([this] { Serve(); });
    }
    ~TFastTableAgent() {
        FRunning = false;
        FThread.join();
        close(FSocket);
    }

private:
    void Serve() {
        std::vector<char> buffer(65536);
        while (FRunning) {
            pollfd ready{FSocket, POLLIN, 0};
            if (poll(&ready, 1, 50) <= 0) continue;
            sockaddr_in sender{};
            socklen_t size = sizeof sender;
            const ssize_t length = recvfrom(FSocket, buffer.data(), buffer.size(), 0,
                                            reinterpret_cast<sockaddr*>(&sender), &size);
            if (length <= 0) continue;
            const std::string reply = Answer(std::string(buffer.data(), static_cast<size_t>(length)));
            sendto(FSocket, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&sender), size);
        }
    }

    static std::string Answer(const std::string& request) {
        TSnmpMessage query(nullptr);
        query.ParsePacket(request);
        TSnmpMessage reply = ResponseTo(query);
        const bool bulk = query.PduTag == GetBulkRequestPdu;
        const int32_t repetitions = bulk ? std::max(query.MaxRepetitions(), 1) : 1;
        std::vector<std::string> cursors = query.BindingOIDs;
        for (int32_t r = 0; r < repetitions; ++r) {
            for (size_t i = 0; i < cursors.size(); ++i) {
                const auto [column, row] = After(cursors[i]);
                if (column == 0) {
                    if (!bulk) {
                        reply.ErrorCode = 2; // noSuchName
                        reply.ErrorPosition = static_cast<int32_t>(i) + 1;
                        reply.AddBinding(cursors[i], "", 5);
                        return reply.BuildPacket();
                    }
                    reply.AddBinding(cursors[i], "", 0x82); // endOfMibView
                    continue;
                }
                cursors[i] = Entry + "." + std::to_string(column) + "." + std::to_string(row);
                reply.AddBinding(cursors[i], "cell " + std::to_string(row), 4);
            }
        }
        return reply.BuildPacket();
    }

    int FSocket = -1;
    std::atomic<bool> FRunning{true};
    std::thread FThread;
};

size_t ReadTable(const std::string& host, const TTableRequest& request) {
    TSnmpClient client;
    TTableObserver observer;
    TTableGrid grid;
    TTableReader reader(client, *TObjectCatalog::BuiltIn(), observer);
    reader.Open("tarnel", host, TSnmpVersion::V2c);
    reader.Run(request, grid);
    size_t cells = 0;
    for (const TTableRow& row : grid.Rows())
        cells += static_cast<size_t>(std::count_if(row.Cells.begin(), row.Cells.end(),
                                                   [](const auto& cell) { return cell.has_value(); }));
    return cells;
}

size_t WalkColumns() {
    TSnmpClient client;
    TQueryObserver observer;
    TResultRows rows;
    TQueryDriver driver(client, *TObjectCatalog::BuiltIn(), observer);
    driver.Open("tarnel", FastHost, TSnmpVersion::V2c);
    driver.Run(TQueryCommand::Walk, Entry, rows);
    return rows.size();
}

TTableRequest FastTable() {
    TTableRequest request{"benchTable", Table, {}, {}, {}};
    for (uint32_t c = 1; c <= Columns; ++c) request.Columns.push_back({c, "column" + std::to_string(c)});
    return request;
}

double Seconds(const std::function<void()>& run) {
    const auto start = Clock::now();
    run();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct TPairs {
    std::vector<double> Ours, Peer, Ratio; // seconds; the peer's over ours
};

// Pairs of (ours, theirs), the order alternating, after one pair not counted.
TPairs Paired(int pairs, const std::function<void()>& ours, const std::function<void()>& theirs) {
    TPairs timed;
    for (int pair = 0; pair <= pairs; ++pair) {
        double a = 0, b = 0;
        if (pair % 2) {
            b = Seconds(theirs);
            a = Seconds(ours);
        } else {
            a = Seconds(ours);
            b = Seconds(theirs);
        }
        if (pair == 0) continue; // the warm-up pair: caches, the agent's own
        timed.Ours.push_back(a);
        timed.Peer.push_back(b);
        timed.Ratio.push_back(b / a);
    }
    return timed;
}

// One side of a figure as scripts/bench reads it; ours carries the pairs'
// ratios.
std::string JsonEntry(const std::string& name, const TPairs& pairs, bool ours) {
    std::ostringstream json;
    json << "{\"name\":\"" << name << "\",\"run_name\":\"" << name
         << "\",\"aggregate_name\":\"median\",\"time_unit\":\"ms\",\"real_time\":"
         << Median(ours ? pairs.Ours : pairs.Peer) * 1e3;
    if (ours) {
        const auto& r = pairs.Ratio;
        json << ",\"pair_ratio_time\":" << Median(r) << ",\"pair_ratio_time_min\":"
             << *std::min_element(r.begin(), r.end()) << ",\"pair_ratio_time_max\":"
             << *std::max_element(r.begin(), r.end());
    }
    json << ",\"pairs\":" << pairs.Ratio.size() << "}";
    return json.str();
}

std::string Figure(const std::string& name, const std::string& peer, const TPairs& pairs) {
    std::fprintf(stderr, "%s against %s: %zu pairs, ratio %.3f (%.3f..%.3f)\n", name.c_str(),
                 peer.c_str(), pairs.Ratio.size(), Median(pairs.Ratio),
                 *std::min_element(pairs.Ratio.begin(), pairs.Ratio.end()),
                 *std::max_element(pairs.Ratio.begin(), pairs.Ratio.end()));
    return JsonEntry(name + "/tolvane", pairs, true) + "," + JsonEntry(name + "/" + peer, pairs, false);
}

const std::string TableMibs = TOLVANE_TABLE_MIBS;

// Runs a program to its end, its output thrown away; fails the bench unless
// it exits with 0.
void RunQuietly(const char* what, const std::function<void()>& exec) {
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        exec();
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) FailCheck(std::string(what) + " failed");
}

void RunTableView() {
    RunQuietly("table-view", [] {
        execl(TOLVANE_TABLE_VIEW, "table-view", "127.0.0.1", "tarnel", "ifTable", "2c",
              static_cast<char*>(nullptr));
    });
}

// The main window, open and holding snmpd's ifTable in its boxes; each
// Open is one Table View as a user opens it.
class TTableViewWindow {
public:
    TTableViewWindow() {
        FForm.SetDesktop(std::make_unique<TBenchDesktop>([](const std::string& text) { FailCheck(text); }));
        FForm.show();
        benchwindow::Part<QComboBox>(FForm, "cbxHost")->setEditText("127.0.0.1");
        benchwindow::Part<QComboBox>(FForm, "cbxCommunity")->setEditText("tarnel");
        benchwindow::Part<QComboBox>(FForm, "cbxOID")->setEditText("ifTable");
        QApplication::processEvents();
    }

    // From the command to the last row shown with the outcome in the status
    // bar; the window stays open for the caller to look at and close.
    TTableWindow& Open() {
        const auto before = FForm.findChildren<TTableWindow*>();
        benchwindow::Part<QAction>(FForm, "acTableView")->trigger();
        TTableWindow* opened = nullptr;
        for (TTableWindow* window : FForm.findChildren<TTableWindow*>())
            if (!before.contains(window)) opened = window;
        if (!opened) FailCheck("Table View opened no window");
        auto* status = opened->findChild<QStatusBar*>("TableStatus");
        // The read starts at the first show; its end puts the outcome in the
        // status bar.
        while (opened->Reading() || status->currentMessage().isEmpty())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        QCoreApplication::processEvents();
        opened->findChild<QTableView*>("TableGrid")->viewport()->repaint();
        return *opened;
    }

    // Opens one, checks it shows rows rows, and closes it.
    void OpenAndClose(size_t rows) {
        TTableWindow& window = Open();
        const bool whole = static_cast<size_t>(window.Model().rowCount()) == rows;
        window.close();
        delete &window;
        if (!whole) FailCheck("the table window did not show every row");
    }

private:
    TMainWindow FForm;
};

void RunSnmptable(const std::string& repetitions) {
    RunQuietly("snmptable", [&repetitions] {
        setenv("MIBS", "", 1);
        setenv("SNMPCONFPATH", "/nonexistent", 1);
        execlp("snmptable", "snmptable", "-v2c", "-c", "tarnel", "-Ci", "-Cf", "|",
               "-Cr", repetitions.c_str(), "-M", TableMibs.c_str(), "-m", "TOLVANE-TABLE-TEST-MIB",
               "127.0.0.1", "1.3.6.1.2.1.2.2", static_cast<char*>(nullptr));
    });
}

} // namespace

int main(int argc, char** argv) {
    const auto [pairs, out] = PairedArguments(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    TFastTableAgent agent;
    const TTableRequest fast = FastTable();
    if (ReadTable(FastHost, fast) != size_t{Rows} * Columns || WalkColumns() != size_t{Rows} * Columns)
        FailCheck("the table read and the Walk did not list every object");
    const TTableTarget ifTable = FindTable("1.3.6.1.2.1.2.2", BuildOIDList());
    if (ReadTable("127.0.0.1", *ifTable.Table) == 0) FailCheck("snmpd's ifTable read empty");
    // The faster of snmptable's two repetition counts, by the median of
    // three runs each, is its figure.
    std::vector<double> at25, at100;
    for (int i = 0; i < 3; ++i) {
        at25.push_back(Seconds([] { RunSnmptable("25"); }));
        at100.push_back(Seconds([] { RunSnmptable("100"); }));
    }
    const std::string best = Median(at25) <= Median(at100) ? "25" : "100";
    std::fprintf(stderr, "snmptable is faster at -Cr%s\n", best.c_str());

    const TPairs read = Paired(pairs, [&] { ReadTable(FastHost, fast); }, [] { WalkColumns(); });
    const TPairs snmpd = Paired(
        pairs, [&] { ReadTable("127.0.0.1", *ifTable.Table); }, [&] { RunSnmptable(best); });
    TTableViewWindow window;
    size_t rows = 0;
    {
        TTableWindow& shown = window.Open();
        const auto tool = testsupport::RunSnmpTable(
            {"-v2c", "-M", TableMibs, "-m", "TOLVANE-TABLE-TEST-MIB"}, "1.3.6.1.2.1.2.2");
        const auto shape = testsupport::GridShape(shown.Model().Grid());
        if (shape != testsupport::ToolShape(tool) || shape.size() < 2)
            FailCheck("the table window's grid is not snmptable's:\n" + tool.output);
        rows = shape.size() - 1;
        shown.close();
        delete &shown;
    }
    const TPairs opened = Paired(pairs, [&] { window.OpenAndClose(rows); }, [&] { RunSnmptable(best); });
    const TPairs process = Paired(pairs, [] { RunTableView(); }, [&] { RunSnmptable(best); });
    std::string json = "{\"benchmarks\":[" + Figure("table_fast", "walk", read);
    json += "," + Figure("table_snmpd", "snmptable", snmpd);
    json += "," + Figure("table_window", "snmptable", opened);
    json += "," + Figure("table_view", "snmptable", process) + "]}\n";
    if (!out.empty()) std::ofstream(out) << json;
    std::cout << json;
    return 0;
}
