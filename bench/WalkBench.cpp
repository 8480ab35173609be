// A whole Walk of the private test agent (scripts/bench starts it on
// 127.0.0.1:161 inside the benchmark's network namespace), three ways:
//   walk/tolvane         the engine driven as the window drives it: the GetNext
//                        chain through TSnmpClient, the prefix test, the guard
//                        against an agent that does not advance, and the rows
//                        built for every reply;
//   walk_window/tolvane  the real main window's Walk command, offscreen;
//   walk/snmpwalk        net-snmp's snmpwalk -v1 -On on the same subtree.
// Wall time and the client's CPU time (user and system) of each; the objects
// listed must be the same OIDs in the same order before any figure counts.

#include "BenchDesktop.h"
#include "BenchSupport.h"
#include "app/OidOrder.h"
#include "app/ReplyRows.h"
#include "app/ResultListModel.h"
#include "app/Unit1.h"
#include "snmp/SnmpClient.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

const char* const AgentHost = "127.0.0.1";
const char* const Community = "tarnel";

std::string WalkRoot() {
    return DirectoryFromEnvironment("TOLVANE_BENCH_WALK_ROOT", "1.3.6.1");
}

double Seconds(const timeval& t) {
    return t.tv_sec + t.tv_usec / 1e6;
}

// User and system CPU seconds.
struct TCpu {
    double User = 0;
    double System = 0;
    TCpu operator-(const TCpu& other) const { return {User - other.User, System - other.System}; }
};

TCpu CpuOf(const rusage& usage) {
    return {Seconds(usage.ru_utime), Seconds(usage.ru_stime)};
}

TCpu SelfCpu() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return CpuOf(usage);
}

// The engine's Walk, step for step as the window's Get and Walk command runs
// it, without the window.
std::vector<std::string> WalkWithEngine(const TOIDList& list) {
    TSnmpClient client;
    TResultRows rows;
    client.SetCommunity(Community);
    client.Host = AgentHost;
    client.SetActive(true);
    TSnmpMessage& query = *client.QueryMessage;
    query.ResetMessage();
    query.PeerPort = 161;
    std::string base = WalkRoot();
    if (base.size() >= 2 && base.compare(base.size() - 2, 2, ".0") == 0)
        base.resize(base.size() - 2);
    std::string asked = base;
    query.AddBinding(asked, "", 4);
    query.PduTag = GetNextRequestPdu;
    while (client.ExchangeQuery()) {
        const std::string next = client.ReplyMessage->BindingOID(0);
        if (next.compare(0, base.size(), base) != 0) break;
        if (CompareOIDs(next, asked) <= 0) break;
        AddReplyRows(*client.ReplyMessage, list, rows);
        query.ResetMessage();
        query.AddBinding(next, "", 4);
        query.PduTag = GetNextRequestPdu;
        asked = next;
    }
    client.SetActive(false);
    std::vector<std::string> oids;
    oids.reserve(rows.size());
    for (TResultRowView row : rows)
        oids.emplace_back(row.SubItem(1));
    return oids;
}

// The window's own Walk: the boxes filled in, the Walk action triggered. A
// failure message is kept rather than shown, so that nothing waits on a box.
class TWindowWalker {
public:
    TWindowWalker() {
        FForm.Desktop =
            std::make_unique<TBenchDesktop>([this](const std::string& text) { FFailure = text; });
        FForm.show();
        QApplication::processEvents();
    }
    std::vector<std::string> Walk() {
        FForm.cbxHost->setEditText(AgentHost);
        FForm.cbxCommunity->setEditText(Community);
        FForm.cbxOID->setEditText(QString::fromStdString(WalkRoot()));
        FForm.acWalk->trigger();
        if (!FFailure.empty()) FailCheck("the window's Walk failed: " + FFailure);
        std::vector<std::string> oids;
        for (TResultRowView row : FForm.ResultList().Rows())
            oids.emplace_back(row.SubItem(1));
        return oids;
    }

private:
    TForm1 FForm;
    std::string FFailure;
};

struct TPeerWalk {
    std::vector<std::string> Oids;
    TCpu Cpu;
};

// snmpwalk as a user runs it; its output is read from a pipe and the OID of
// every object taken from the start of its line.
TPeerWalk WalkWithSnmpwalk() {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) FailCheck("no pipe for snmpwalk");
    const std::string root = WalkRoot();
    const pid_t child = fork();
    if (child < 0) FailCheck("cannot start snmpwalk");
    if (child == 0) {
        dup2(pipeFds[1], 1);
        close(pipeFds[0]);
        close(pipeFds[1]);
        execlp("snmpwalk", "snmpwalk", "-v1", "-On", "-c", Community, AgentHost, root.c_str(),
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeFds[1]);
    std::string output;
    char buffer[65536];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, n);
    close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) FailCheck("snmpwalk failed");
    TPeerWalk walk;
    walk.Cpu = CpuOf(usage);
    size_t start = 0;
    while (start < output.size()) {
        size_t end = output.find('\n', start);
        if (end == std::string::npos) end = output.size();
        // "-On" starts every object's line with its OID and a leading dot;
        // continuation lines of long values start otherwise.
        if (output[start] == '.') {
            const size_t equals = output.find(" = ", start);
            if (equals != std::string::npos && equals < end)
                walk.Oids.push_back(output.substr(start + 1, equals - start - 1));
        }
        start = end + 1;
    }
    return walk;
}

size_t CheckedObjectCount = 0;

// The UDP listener tables list every client's own socket, under its own
// port: there the two walkers see one row each, under different OIDs.
bool SameObject(const std::string& a, const std::string& b) {
    if (a == b) return true;
    for (const char* table : {"1.3.6.1.2.1.7.5.1.", "1.3.6.1.2.1.7.7.1."}) {
        const size_t column = std::string_view(table).size();
        const auto columnOf = [column](const std::string& oid) {
            return oid.substr(0, oid.find('.', column));
        };
        if (a.rfind(table, 0) == 0 && b.rfind(table, 0) == 0) return columnOf(a) == columnOf(b);
    }
    return false;
}

void CheckSameObjects(const std::vector<std::string>& ours, const std::vector<std::string>& theirs,
                      const char* side) {
    size_t i = 0;
    while (i < ours.size() && i < theirs.size() && SameObject(ours[i], theirs[i]))
        ++i;
    if (i == ours.size() && i == theirs.size()) return;
    FailCheck(std::string(side) + " listed " + std::to_string(ours.size()) + " objects, snmpwalk " +
              std::to_string(theirs.size()) + "; first difference at " + std::to_string(i) + ": " +
              (i < ours.size() ? ours[i] : "(end)") + " against " +
              (i < theirs.size() ? theirs[i] : "(end)"));
}

void Record(benchmark::State& state, double wall, const TCpu& cpu, size_t objects) {
    state.SetIterationTime(wall);
    state.counters["cpu_s"] = cpu.User + cpu.System;
    state.counters["user_s"] = cpu.User;
    state.counters["system_s"] = cpu.System;
    state.counters["objects"] = static_cast<double>(objects);
    if (objects != CheckedObjectCount)
        state.SkipWithError("the number of objects walked changed between runs");
}

void BM_WalkEngine(benchmark::State& state, const TOIDList* list) {
    for (auto _ : state) {
        const TCpu cpu0 = SelfCpu();
        const auto t0 = std::chrono::steady_clock::now();
        const size_t objects = WalkWithEngine(*list).size();
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        Record(state, wall, SelfCpu() - cpu0, objects);
    }
}

void BM_WalkWindow(benchmark::State& state, TWindowWalker* walker) {
    for (auto _ : state) {
        const TCpu cpu0 = SelfCpu();
        const auto t0 = std::chrono::steady_clock::now();
        const size_t objects = walker->Walk().size();
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        Record(state, wall, SelfCpu() - cpu0, objects);
    }
}

void BM_WalkPeer(benchmark::State& state) {
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const TPeerWalk walk = WalkWithSnmpwalk();
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        Record(state, wall, walk.Cpu, walk.Oids.size());
    }
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const TOIDList list = BuildOIDList();
    TWindowWalker window;

    // The same objects, in the same order, from all three before any timing.
    const TPeerWalk peer = WalkWithSnmpwalk();
    if (peer.Oids.empty()) FailCheck("snmpwalk listed nothing: is the agent running?");
    CheckSameObjects(WalkWithEngine(list), peer.Oids, "the engine");
    CheckSameObjects(window.Walk(), peer.Oids, "the window");
    CheckedObjectCount = peer.Oids.size();

    const auto walkBenchmark = [](benchmark::internal::Benchmark* b) {
        b->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
    };
    walkBenchmark(benchmark::RegisterBenchmark("walk/tolvane", BM_WalkEngine, &list));
    walkBenchmark(benchmark::RegisterBenchmark("walk_window/tolvane", BM_WalkWindow, &window));
    walkBenchmark(benchmark::RegisterBenchmark("walk/snmpwalk", BM_WalkPeer));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
