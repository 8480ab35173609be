// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a table for the Table View:
//   table_fast/read_vs_walk  a table of 10,000 rows by 20 columns from a fast
//                            agent of its own (127.0.0.2:161, answered from a
//                            thread), read by the table reader beside a bulk
//                            Walk of the same columns by the query driver;
//   table_snmpd/read_vs_snmptable  ifTable of the private snmpd read by the
//                            reader beside snmptable -v2c at -Cr25 and -Cr100
//                            (the faster of the two each time; its time
//                            includes its process start, ours does not).
//   table_snmpd/view_process_vs_snmptable  the same, both as whole processes:
//                            the Table View window's read in table-view
//                            beside snmptable.
// Each figure runs both sides in pairs, order alternating, after one pair not
// counted, and reports the median of the per-pair ratios (ours / theirs) as
// the counter "ratio", with the lowest and highest beside it.

#include "BenchSupport.h"
#include "app/QueryDriver.h"
#include "app/TableRead.h"
#include "mib/ObjectCatalog.h"
#include "mib/OidList.h"
#include "snmp/SnmpClient.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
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
        TSnmpMessage reply(nullptr);
        reply.ResetMessage();
        reply.SnmpVersion = query.SnmpVersion;
        reply.CommunityName = query.CommunityName;
        reply.RequestNumber = query.RequestNumber;
        reply.PduTag = GetResponsePdu;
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

// Pairs of (ours, theirs), the order alternating; iteration time is ours.
void Paired(benchmark::State& state, const std::function<void()>& ours,
            const std::function<void()>& theirs) {
    std::vector<double> ratios;
    bool oursFirst = true;
    ours(); // the warm-up pair: caches, the agent's own
    theirs();
    for (auto _ : state) {
        double a = 0, b = 0;
        if (oursFirst) {
            a = Seconds(ours);
            b = Seconds(theirs);
        } else {
            b = Seconds(theirs);
            a = Seconds(ours);
        }
        oursFirst = !oursFirst;
        state.SetIterationTime(a);
        ratios.push_back(a / b);
    }
    std::sort(ratios.begin(), ratios.end());
    state.counters["ratio"] = ratios.empty() ? 0 : ratios[ratios.size() / 2];
    state.counters["ratio_min"] = ratios.empty() ? 0 : ratios.front();
    state.counters["ratio_max"] = ratios.empty() ? 0 : ratios.back();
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
    TFastTableAgent agent;
    const TTableRequest fast = FastTable();
    if (ReadTable(FastHost, fast) != size_t{Rows} * Columns || WalkColumns() != size_t{Rows} * Columns)
        FailCheck("the table read and the Walk did not list every object");
    const TTableTarget ifTable = FindTable("1.3.6.1.2.1.2.2", BuildOIDList());
    if (ReadTable("127.0.0.1", *ifTable.Table) == 0) FailCheck("snmpd's ifTable read empty");
    // The faster of snmptable's two repetition counts is its figure.
    const std::string best = Seconds([] { RunSnmptable("25"); }) <= Seconds([] { RunSnmptable("100"); })
                                 ? "25"
                                 : "100";

    benchmark::RegisterBenchmark("table_fast/read_vs_walk", [&](benchmark::State& state) {
        Paired(state, [&] { ReadTable(FastHost, fast); }, [] { WalkColumns(); });
    })->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("table_snmpd/read_vs_snmptable_Cr" + best).c_str(),
                                 [&](benchmark::State& state) {
        Paired(state, [&] { ReadTable("127.0.0.1", *ifTable.Table); }, [&] { RunSnmptable(best); });
    })->Iterations(21)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("table_snmpd/view_process_vs_snmptable_Cr" + best).c_str(),
                                 [&](benchmark::State& state) {
        Paired(state, [] { RunTableView(); }, [&] { RunSnmptable(best); });
    })->Iterations(21)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
