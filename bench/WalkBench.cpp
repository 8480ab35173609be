// SPDX-License-Identifier: GPL-3.0-or-later
// A whole Walk of the private test agent (scripts/bench starts it on
// 127.0.0.1:161 inside the benchmark's network namespace), three ways:
//   walk/tolvane         the engine as a process of its own (walk-engine): the
//                        GetNext chain through TSnmpClient as the window runs
//                        it, with the rows built and printed;
//   walk_window/tolvane  the real main window's Walk command, offscreen, in
//                        the open window as a user runs it;
//   walk/snmpwalk        net-snmp's snmpwalk -v1 -On on the same subtree;
//   walk2c/tolvane       the engine's version 2c Walk (GetBulk) as a process;
//   walk2c/snmpbulkwalk  net-snmp's snmpbulkwalk -v2c -Cr25 -On beside it;
//   walk_delayed/v1, walk_delayed/v2c
//                        the engine's two Walks through a relay that delays
//                        every datagram 5 ms each way (DelayRelay.h), as over
//                        a link with that latency.
// The two processes are timed alike, from fork to exit, with the CPU time
// (user and system) the kernel reports for the child; both run with MIBS set
// to nothing, so that neither reads MIB files. The objects listed must be the
// same OIDs in the same order before any figure counts.

#include "BenchDesktop.h"
#include "BenchSupport.h"
#include "DelayRelay.h"
#include "ProcessWalk.h"
#include "app/ResultListModel.h"
#include "WindowParts.h"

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
// The relay's address: another loopback address, the agent's port.
const char* const DelayedHost = "127.0.0.2";
constexpr std::chrono::milliseconds LinkDelay{5};

std::string WalkRoot() {
    return DirectoryFromEnvironment("TOLVANE_BENCH_WALK_ROOT", "1.3.6.1");
}


// The window's own Walk: the boxes filled in, the Walk action triggered. A
// failure message is kept rather than shown, so that nothing waits on a box.
class TWindowWalker {
public:
    TWindowWalker() {
        FForm.SetDesktop(std::make_unique<TBenchDesktop>([this](const std::string& text) { FFailure = text; }));
        FForm.show();
        QApplication::processEvents();
    }
    std::vector<std::string> Walk() {
        benchwindow::Part<QComboBox>(FForm, "cbxHost")->setEditText(AgentHost);
        benchwindow::Part<QComboBox>(FForm, "cbxCommunity")->setEditText(Community);
        benchwindow::Part<QComboBox>(FForm, "cbxOID")->setEditText(QString::fromStdString(WalkRoot()));
        benchwindow::Part<QAction>(FForm, "acWalk")->trigger();
        benchwindow::WaitForCommand(FForm);
        if (!FFailure.empty()) FailCheck("the window's Walk failed: " + FFailure);
        std::vector<std::string> oids;
        for (TResultRowView row : FForm.ResultList().Rows())
            oids.emplace_back(row.SubItem(1));
        return oids;
    }

private:
    TMainWindow FForm;
    std::string FFailure;
};

const TCommand& EngineWalker() {
    static const TCommand command = {TOLVANE_WALK_ENGINE, AgentHost, Community, WalkRoot()};
    return command;
}
const TCommand& PeerWalker() {
    static const TCommand command = {"snmpwalk", "-v1",     "-On",     "-c",
                                     Community,  AgentHost, WalkRoot()};
    return command;
}
const TCommand& Engine2cWalker() {
    static const TCommand command = {TOLVANE_WALK_ENGINE, AgentHost, Community, WalkRoot(), "2c"};
    return command;
}
const TCommand& Peer2cWalker() {
    static const TCommand command = {"snmpbulkwalk", "-v2c", "-Cr25",   "-On",
                                     "-c",           Community, AgentHost, WalkRoot()};
    return command;
}
const TCommand& DelayedWalker(const char* version) {
    static const TCommand v1 = {TOLVANE_WALK_ENGINE, DelayedHost, Community, WalkRoot(), "1"};
    static const TCommand v2c = {TOLVANE_WALK_ENGINE, DelayedHost, Community, WalkRoot(), "2c"};
    return std::string_view(version) == "2c" ? v2c : v1;
}


// The objects each version's Walk lists, checked before any timing: a
// version 1 Walk does not see the 64-bit counters.
std::vector<std::string> CheckedObjects;
std::vector<std::string> CheckedObjects2c;


void CheckSameObjects(const std::vector<std::string>& ours, const std::vector<std::string>& theirs,
                      const char* side) {
    const std::string difference = ObjectsDiffer(ours, theirs);
    if (!difference.empty()) FailCheck(std::string(side) + " " + difference + " (the peer's)");
}

void Record(benchmark::State& state, double wall, const TCpu& cpu,
            const std::vector<std::string>& objects,
            const std::vector<std::string>& expected = CheckedObjects) {
    state.SetIterationTime(wall);
    state.counters["cpu_s"] = cpu.User + cpu.System;
    state.counters["user_s"] = cpu.User;
    state.counters["system_s"] = cpu.System;
    state.counters["objects"] = static_cast<double>(objects.size());
    const std::string difference = ObjectsDiffer(objects, expected);
    if (!difference.empty())
        state.SkipWithError(("the objects walked changed between runs: " + difference).c_str());
}

void BM_WalkWindow(benchmark::State& state, TWindowWalker* walker) {
    for (auto _ : state) {
        const TCpu cpu0 = SelfCpu();
        const auto t0 = std::chrono::steady_clock::now();
        const std::vector<std::string> objects = walker->Walk();
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        Record(state, wall, SelfCpu() - cpu0, objects);
    }
}

// A walker process and the objects its Walk must list.
struct TProcessCase {
    const TCommand* Command;
    const std::vector<std::string>* Objects;
};

void BM_WalkProcess(benchmark::State& state, TProcessCase walker) {
    const TCommand* command = walker.Command;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const TProcessWalk walk = WalkWithProcess(*command);
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        Record(state, wall, walk.Cpu, walk.Oids, *walker.Objects);
    }
}

} // namespace

int main(int argc, char** argv) {
    // Both walkers inherit it: no MIB files read at their start, explicitly
    // rather than by whatever the machine's snmp.conf says.
    setenv("MIBS", "", 1);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    TWindowWalker window;

    // The relay's own sockets are rows of the agent's UDP tables: it is up
    // before the first Walk, so that every Walk sees the same tables.
    const TDelayRelay relay(DelayedHost, 161, AgentHost, 161, LinkDelay);

    // The same objects, in the same order, from all three before any timing.
    const TProcessWalk peer = WalkWithProcess(PeerWalker());
    if (peer.Oids.empty()) FailCheck("snmpwalk listed nothing: is the agent running?");
    CheckSameObjects(WalkWithProcess(EngineWalker()).Oids, peer.Oids, "the engine");
    CheckSameObjects(window.Walk(), peer.Oids, "the window");
    const TProcessWalk peer2c = WalkWithProcess(Peer2cWalker());
    CheckSameObjects(WalkWithProcess(Engine2cWalker()).Oids, peer2c.Oids,
                     "the engine's version 2c Walk");
    CheckedObjects = peer.Oids;
    CheckedObjects2c = peer2c.Oids;
    CheckSameObjects(WalkWithProcess(DelayedWalker("2c")).Oids, peer2c.Oids,
                     "the version 2c Walk through the delaying relay");

    const auto walkBenchmark = [](benchmark::internal::Benchmark* b) {
        b->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
    };
    const auto process = [&](const char* name, const TCommand& command,
                             const std::vector<std::string>& objects) {
        return benchmark::RegisterBenchmark(name, BM_WalkProcess, TProcessCase{&command, &objects});
    };
    walkBenchmark(process("walk/tolvane", EngineWalker(), CheckedObjects));
    walkBenchmark(benchmark::RegisterBenchmark("walk_window/tolvane", BM_WalkWindow, &window));
    walkBenchmark(process("walk/snmpwalk", PeerWalker(), CheckedObjects));
    walkBenchmark(process("walk2c/tolvane", Engine2cWalker(), CheckedObjects2c));
    walkBenchmark(process("walk2c/snmpbulkwalk", Peer2cWalker(), CheckedObjects2c));
    // A version 1 Walk of the whole tree waits 10 ms per object over the slow
    // link, over a minute: it runs once.
    walkBenchmark(process("walk_delayed/v1", DelayedWalker("1"), CheckedObjects)->Repetitions(1));
    walkBenchmark(process("walk_delayed/v2c", DelayedWalker("2c"), CheckedObjects2c));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
