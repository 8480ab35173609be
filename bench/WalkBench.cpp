// SPDX-License-Identifier: GPL-3.0-or-later
// A whole Walk of the private test agent (scripts/bench starts it on
// 127.0.0.1:161 inside the benchmark's network namespace and names its
// process in TOLVANE_BENCH_AGENT_PID):
//   walk/tolvane          the engine as a process of its own (walk-engine): the
//                         GetNext chain through TSnmpClient as the window runs
//                         it, with the rows built and printed;
//   walk/snmpwalk         net-snmp's snmpwalk -v1 -On on the same subtree;
//   walk_xwindow/tolvane, walk2c_xwindow/tolvane
//                         the program itself started as a user starts it, on
//                         Xvfb with the xcb platform under openbox, the boxes
//                         typed and Ctrl+W pressed by one xdotool once
//                         its window is active; timed
//                         from its start to its last paint, seen from outside as
//                         its threads going idle (/proc/PID/task/*/schedstat)
//                         once the agent has had all its requests;
//   walk_window/tolvane   the main window's Walk command in-process, offscreen:
//                         a reference;
//   walk2c/tolvane        the engine's version 2c Walk (GetBulk) as a process;
//   walk2c/snmpbulkwalk25, walk2c/snmpbulkwalk100
//                         snmpbulkwalk -v2c -Cr25 and -Cr100 -On beside it;
//   walk_delayed/...      the engine's version 2c Walk and both snmpbulkwalks
//                         through a relay that delays every datagram 5 ms each
//                         way (DelayRelay.h), as over a link with that latency;
//   walk_extend/tolvane   a version 2c Walk of 100,000 objects from an snmpd of
//                         its own (ten extend lines running seq) on 127.0.0.3;
//   walk_extend/prebuilt  the same objects asked for by requests built before
//                         the clock starts, 100 (snmpd's cap) each, in-process:
//                         the least wall time any client gets from that snmpd
//                         (PrebuiltWalk.h), a reference.
// Processes are timed alike, from spawn to exit, with the CPU time (user and
// system) the kernel reports for the child; all run with MIBS set to nothing,
// so that none reads MIB files. Every Walk on the agent records the agent's
// own CPU time over it (agent_cpu_s, its threads' run time from
// /proc/PID/task/*/schedstat, read before the spawn and after the exit). A
// walker's wall time ends at its exit, before its output is read into the
// objects compared below. The objects listed
// must be the same OIDs in the same order and of the same types, and before
// any timing the same values, objects whose value changed between two reads
// of the peer compared by type.

#include "BenchDesktop.h"
#include "BenchSupport.h"
#include "DelayRelay.h"
#include "PrebuiltWalk.h"
#include "ProcessWalk.h"
#include "app/QueryDriver.h"
#include "app/ResultListModel.h"
#include "mib/ObjectCatalog.h"
#include "snmp/SnmpClient.h"
#include "WindowParts.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <poll.h>
#include <xcb/xcb.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <string_view>
#include <spawn.h>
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

TCommand Engine(const char* host, const char* version, const std::string& root = WalkRoot()) {
    return {TOLVANE_WALK_ENGINE, host, Community, root, version};
}
TCommand SnmpWalk() {
    return {"snmpwalk", "-v1", "-On", "-c", Community, AgentHost, WalkRoot()};
}
TCommand SnmpBulkWalk(const char* host, const char* repetitions) {
    return {"snmpbulkwalk", "-v2c", repetitions, "-On", "-c", Community, host, WalkRoot()};
}

// User plus system CPU seconds a process has had so far, as /proc counts it.
double ProcessCpu(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    const size_t close = text.rfind(')');
    if (close == std::string::npos) FailCheck("no /proc figures for process " + std::to_string(pid));
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    // After the name: state is field 3; utime and stime are fields 14 and 15.
    for (int i = 3; i < 14; ++i) fields >> field;
    double user = 0, system = 0;
    fields >> user >> system;
    return (user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

pid_t AgentPid() {
    static const pid_t pid = std::atoi(DirectoryFromEnvironment("TOLVANE_BENCH_AGENT_PID", "0").c_str());
    return pid;
}

// A counter of the agent's SNMP group, read with snmpget.
long AgentCounter(const char* host, const char* oid) {
    const TProcessWalk get = WalkWithProcess({"snmpget", "-v1", "-On", "-c", Community, host, oid});
    if (get.Values.empty()) FailCheck(std::string("no ") + oid + " from the agent");
    return std::atol(get.Values.front().c_str());
}
const char* const InPackets = "1.3.6.1.2.1.11.1.0";

// An snmpd of its own with 100,000 objects: ten extend lines of 10,000 lines
// each (one extend's output past about 100 KB stops snmpd). Each command's
// output is kept for the whole run (snmpd keeps it 5 s by default): the
// commands run once, in the Walk before any timing, not again in a timed
// Walk that happens to come more than 5 s after it, where snmpd would wait
// for its children in some pairs and not in others, with their CPU counted
// nowhere.
class TExtendAgent {
public:
    static constexpr const char* Host = "127.0.0.3";
    static constexpr const char* Root = "1.3.6.1.4.1.8072.1.3.2.4";
    static constexpr unsigned Objects = 100000;

    explicit TExtendAgent(const std::string& folder) {
        const std::string conf = folder + "/extend-snmpd.conf";
        std::ofstream(conf) << "rocommunity " << Community << " 127.0.0.0/8\n";
        {
            std::ofstream out(conf, std::ios::app);
            for (int i = 0; i < 10; ++i) out << "extend -cacheTime 86400 seq" << i << " /usr/bin/seq 1 10000\n";
        }
        FPid = fork();
        if (FPid == 0) {
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            execlp("snmpd", "snmpd", "-f", "-Lo", "-C", "-c", conf.c_str(), "udp:127.0.0.3:161",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        for (int i = 0; i < 50; ++i) {
            if (system("snmpget -v1 -c tarnel -r 0 -t 1 127.0.0.3 1.3.6.1.2.1.1.3.0 >/dev/null 2>&1") == 0)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        FailCheck("the extend agent on 127.0.0.3 does not answer");
    }
    ~TExtendAgent() {
        kill(FPid, SIGTERM);
        waitpid(FPid, nullptr, 0);
    }
    pid_t Pid() const { return FPid; }

private:
    pid_t FPid = -1;
};

// An X server of its own (Xvfb, display number of its choosing) and openbox
// on it, as the desktop a user starts the program on.
class TXDisplay {
public:
    TXDisplay() {
        int fds[2];
        if (pipe(fds) != 0) FailCheck("no pipe for Xvfb");
        FServer = fork();
        if (FServer == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0",
                   "1024x768x24", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        // Xvfb writes the number and its newline apart: read up to the
        // newline, or its second write fails and the server quits.
        std::string number;
        for (char c = 0; read(fds[0], &c, 1) == 1 && c != '\n';) number += c;
        close(fds[0]);
        if (number.empty()) FailCheck("Xvfb did not start");
        FName = ":" + number;
        FManager = fork();
        if (FManager == 0) {
            setenv("DISPLAY", FName.c_str(), 1);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            execlp("openbox", "openbox", static_cast<char*>(nullptr));
            _exit(127);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    ~TXDisplay() {
        kill(FManager, SIGTERM);
        waitpid(FManager, nullptr, 0);
        kill(FServer, SIGTERM);
        waitpid(FServer, nullptr, 0);
    }
    const std::string& Name() const { return FName; }

private:
    pid_t FServer = -1, FManager = -1;
    std::string FName;
};

// The run time of all the process's threads, in nanoseconds, as the
// scheduler counts it.
unsigned long long ThreadsRunTime(pid_t pid) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    unsigned long long sum = 0;
    if (DIR* dir = opendir(tasks.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            if (entry->d_name[0] == '.') continue;
            std::ifstream in(tasks + "/" + entry->d_name + "/schedstat");
            unsigned long long ran = 0;
            in >> ran;
            sum += ran;
        }
        closedir(dir);
    }
    return sum;
}

// The keysym xdotool's "key" takes for a character of the boxes' texts.
std::string KeyOf(char c) {
    if (c == '.') return "period";
    if (std::isalnum(static_cast<unsigned char>(c))) return std::string(1, c);
    FailCheck(std::string("no key for '") + c + "' in the window's Walk");
}

// A program started by posix_spawn with some of its environment set, without
// a shell in between. Not forked: a fork copies this process's page tables
// (its objects and a Qt application) inside the timed wall, none of it the
// started program's own work.
pid_t SpawnWith(const std::vector<std::string>& command,
                const std::vector<std::pair<std::string, std::string>>& settings) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        const bool replaced = std::any_of(settings.begin(), settings.end(), [&](const auto& setting) {
            return text.size() > setting.first.size() && text.starts_with(setting.first) &&
                   text[setting.first.size()] == '=';
        });
        if (!replaced) environment.emplace_back(text);
    }
    for (const auto& [name, value] : settings) environment.push_back(name + "=" + value);
    std::vector<char*> argv, envp;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    pid_t child = -1;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0)
        FailCheck("cannot start " + command[0]);
    return child;
}

// A tool run to its end with DISPLAY set.
void RunTool(const std::vector<std::string>& command, const std::string& display) {
    const pid_t child = SpawnWith(command, {{"DISPLAY", display}});
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) FailCheck(command[0] + " could not drive the window");
}

// The window manager's active window, followed through the root window's
// property changes: a wait on the server's events, where xdotool's own
// "search --sync" looks again only every half second. Connected before the
// program starts, so that no change is missed.
class TActiveWindowEvents {
public:
    explicit TActiveWindowEvents(const std::string& display) {
        FConnection = xcb_connect(display.c_str(), nullptr);
        if (xcb_connection_has_error(FConnection)) FailCheck("no connection to " + display);
        FRoot = xcb_setup_roots_iterator(xcb_get_setup(FConnection)).data->root;
        FActive = Atom("_NET_ACTIVE_WINDOW");
        FPid = Atom("_NET_WM_PID");
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(FConnection, FRoot, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(FConnection);
    }
    ~TActiveWindowEvents() { xcb_disconnect(FConnection); }
    TActiveWindowEvents(const TActiveWindowEvents&) = delete;
    TActiveWindowEvents& operator=(const TActiveWindowEvents&) = delete;

    // Returns once a window of process pid is the active one.
    void WaitActive(pid_t pid, std::chrono::steady_clock::time_point deadline) {
        while (Property(Property(FRoot, FActive, XCB_ATOM_WINDOW), FPid, XCB_ATOM_CARDINAL) !=
               static_cast<uint32_t>(pid)) {
            for (bool changed = false; !changed;) {
                while (xcb_generic_event_t* event = xcb_poll_for_event(FConnection)) {
                    if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
                        reinterpret_cast<xcb_property_notify_event_t*>(event)->atom == FActive)
                        changed = true;
                    free(event);
                }
                if (changed) break;
                const auto left = deadline - std::chrono::steady_clock::now();
                if (left <= std::chrono::steady_clock::duration::zero())
                    FailCheck("the window did not show within 30 s");
                pollfd ready{xcb_get_file_descriptor(FConnection), POLLIN, 0};
                poll(&ready, 1,
                     static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(left).count()));
                if (xcb_connection_has_error(FConnection)) FailCheck("the X server went away");
            }
        }
    }

private:
    xcb_atom_t Atom(const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            FConnection, xcb_intern_atom(FConnection, 0, static_cast<uint16_t>(strlen(name)), name),
            nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        free(reply);
        return atom;
    }
    // The first 32-bit value of a window's property, 0 when it has none.
    uint32_t Property(uint32_t window, xcb_atom_t property, xcb_atom_t type) {
        if (window == 0) return 0;
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            FConnection, xcb_get_property(FConnection, 0, window, property, type, 0, 1), nullptr);
        uint32_t value = 0;
        if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
            value = *static_cast<const uint32_t*>(xcb_get_property_value(reply));
        free(reply);
        return value;
    }

    xcb_connection_t* FConnection = nullptr;
    xcb_window_t FRoot = 0;
    xcb_atom_t FActive = XCB_ATOM_NONE, FPid = XCB_ATOM_NONE;
};

struct TXWalkCase {
    const TXDisplay* Display;
    const char* Version;
    long Packets = 0;       // the agent's datagrams in a Walk by the engine
    double Objects = 0;     // and the objects it listed
};

struct TXWalk {
    double Wall = 0;
    double Cpu = 0;
    long Packets = 0;
    double FromKey = 0; // from xdotool's Ctrl+W to the last paint
};

// The program started as a user starts it and its Walk run from the keys.
TXWalk XWindowWalk(const TXWalkCase& walk) {
    const std::string home = DirectoryFromEnvironment("TOLVANE_BENCH_SCRATCH", "/tmp") + "/xhome";
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    const long packets0 = AgentCounter(AgentHost, InPackets);
    TActiveWindowEvents events(walk.Display->Name());
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t child = SpawnWith({TOLVANE_APP}, {{"DISPLAY", walk.Display->Name()},
                                                  {"QT_QPA_PLATFORM", "xcb"},
                                                  {"HOME", home},
                                                  {"XDG_CONFIG_HOME", home}});
    // The window up and focused (openbox focuses a new window), seen from the
    // server's own events; then one xdotool types what a user types.
    events.WaitActive(child, t0 + std::chrono::seconds(30));
    std::vector<std::string> keys{"xdotool", "key", "--delay", "1"};
    for (const auto& [key, text] : {std::pair<const char*, std::string>{"alt+h", AgentHost},
                                    {"alt+c", Community}, {"alt+o", WalkRoot()}}) {
        keys.insert(keys.end(), {key, "ctrl+a"});
        for (const char c : text) keys.push_back(KeyOf(c));
    }
    if (std::string_view(walk.Version) == "2c") keys.insert(keys.end(), {"alt+v", "Down"});
    keys.push_back("ctrl+w");
    RunTool(keys, walk.Display->Name());
    const auto keysDone = std::chrono::steady_clock::now();
    // The end: the threads idle for 200 ms once the agent has had as many
    // datagrams as the engine's Walk sends. The text box gets its focus
    // back at the end of the command and blinks only 500 ms later.
    constexpr auto Quiet = std::chrono::milliseconds(200);
    unsigned long long ran = ThreadsRunTime(child);
    auto lastChange = std::chrono::steady_clock::now();
    TXWalk result;
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const auto now = std::chrono::steady_clock::now();
        const unsigned long long nowRan = ThreadsRunTime(child);
        if (nowRan != ran) {
            ran = nowRan;
            lastChange = now;
            continue;
        }
        if (now - lastChange < Quiet) continue;
        const double cpu = ProcessCpu(child);
        result.Packets = AgentCounter(AgentHost, InPackets) - packets0 - 1;
        if (result.Packets >= walk.Packets) {
            result.Cpu = cpu;
            break;
        }
        if (now - t0 > std::chrono::seconds(30)) break;
    }
    result.Wall = std::chrono::duration<double>(lastChange - t0).count();
    result.FromKey = std::chrono::duration<double>(lastChange - keysDone).count();
    if (result.Packets != walk.Packets)
        (void)!system(("import -display " + walk.Display->Name() + " -window root " + home +
                       "/../xwindow-walk.png").c_str());
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    if (result.Packets != walk.Packets)
        FailCheck("the window on X sent " + std::to_string(result.Packets) +
                  " datagrams to the agent, the engine " + std::to_string(walk.Packets) +
                  " (its screen: xwindow-walk.png in the scratch folder)");
    return result;
}

void BM_XWindowWalk(benchmark::State& state, const TXWalkCase* walk) {
    for (auto _ : state) {
        const TXWalk result = XWindowWalk(*walk);
        state.SetIterationTime(result.Wall);
        state.counters["cpu_s"] = result.Cpu;
        state.counters["from_key_s"] = result.FromKey;
        state.counters["objects"] = walk->Objects;
    }
}

void CheckSame(const TProcessWalk& ours, const TProcessWalk& theirs, const TProcessWalk& again,
               const std::string& side) {
    std::string difference = ObjectsDiffer(ours.Oids, theirs.Oids);
    if (difference.empty()) difference = ValuesDiffer(ours, theirs, again);
    if (!difference.empty()) FailCheck(side + " " + difference + " (the peer's)");
}

void Record(benchmark::State& state, double wall, const TCpu& cpu, const TProcessWalk& walk,
            const TProcessWalk& expected) {
    state.SetIterationTime(wall);
    state.counters["cpu_s"] = cpu.User + cpu.System;
    state.counters["user_s"] = cpu.User;
    state.counters["system_s"] = cpu.System;
    state.counters["objects"] = static_cast<double>(walk.Oids.size());
    std::string difference = ObjectsDiffer(walk.Oids, expected.Oids);
    if (difference.empty()) difference = TypesDiffer(walk, expected);
    if (!difference.empty())
        state.SkipWithError(("the objects walked changed between runs: " + difference).c_str());
}

void BM_WalkWindow(benchmark::State& state, std::pair<TWindowWalker*, const TProcessWalk*> walk) {
    for (auto _ : state) {
        const TCpu cpu0 = SelfCpu();
        const auto t0 = std::chrono::steady_clock::now();
        TProcessWalk objects;
        objects.Oids = walk.first->Walk();
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        objects.Types = walk.second->Types;
        Record(state, wall, SelfCpu() - cpu0, objects, *walk.second);
    }
}

// A walker process, the objects its Walk must list, and the agent's process.
struct TProcessCase {
    TCommand Command;
    const TProcessWalk* Objects;
    pid_t Agent;
};

void BM_WalkProcess(benchmark::State& state, const TProcessCase* walker) {
    for (auto _ : state) {
        // In nanoseconds as the scheduler counts them: /proc/PID/stat's
        // clock ticks of 10 ms are a few per cent of a Walk's agent time.
        const unsigned long long agent0 = walker->Agent > 0 ? ThreadsRunTime(walker->Agent) : 0;
        const TProcessWalk walk = WalkWithProcess(walker->Command);
        if (walker->Agent > 0)
            state.counters["agent_cpu_s"] = (ThreadsRunTime(walker->Agent) - agent0) / 1e9;
        Record(state, walk.Wall, walk.Cpu, walk, *walker->Objects);
    }
}

struct TPrebuiltCase {
    const TPrebuiltWalk* Walk;
    const TProcessWalk* Objects;
    pid_t Agent;
};

void BM_PrebuiltWalk(benchmark::State& state, const TPrebuiltCase* walk) {
    for (auto _ : state) {
        const unsigned long long agent0 = ThreadsRunTime(walk->Agent);
        const TCpu cpu0 = SelfCpu();
        const auto t0 = std::chrono::steady_clock::now();
        const std::vector<std::string> replies = walk->Walk->Run();
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const TCpu cpu = SelfCpu() - cpu0;
        state.counters["agent_cpu_s"] = (ThreadsRunTime(walk->Agent) - agent0) / 1e9;
        TProcessWalk listed;
        listed.Oids = walk->Walk->Listed(replies);
        state.SetIterationTime(wall);
        state.counters["cpu_s"] = cpu.User + cpu.System;
        const std::string difference = ObjectsDiffer(listed.Oids, walk->Objects->Oids);
        if (!difference.empty())
            state.SkipWithError(("the prebuilt requests " + difference).c_str());
    }
}

// The engine's Walk in this process, as the window's Walk command runs it on
// its worker thread: the query driver with the built-in catalog, every row
// built and kept. Timed from the command to its last row, with no process
// start or exit, as the prebuilt requests are.
struct TEngineCase {
    const char* Host;
    std::string Root;
    const TProcessWalk* Objects;
    pid_t Agent;
};

void BM_EngineWalk(benchmark::State& state, const TEngineCase* walk) {
    for (auto _ : state) {
        TSnmpClient client;
        TQueryObserver observer;
        TQueryDriver driver(client, *TObjectCatalog::BuiltIn(), observer);
        driver.Open(Community, walk->Host, TSnmpVersion::V2c);
        TResultRows rows;
        const unsigned long long agent0 = ThreadsRunTime(walk->Agent);
        const TCpu cpu0 = SelfCpu();
        const auto t0 = std::chrono::steady_clock::now();
        driver.Run(TQueryCommand::Walk, walk->Root, rows);
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const TCpu cpu = SelfCpu() - cpu0;
        state.counters["agent_cpu_s"] = (ThreadsRunTime(walk->Agent) - agent0) / 1e9;
        state.SetIterationTime(wall);
        state.counters["cpu_s"] = cpu.User + cpu.System;
        std::vector<std::string> oids;
        oids.reserve(rows.size());
        for (const TResultRowView row : rows)
            oids.emplace_back(row.SubItem(1));
        const std::string difference = ObjectsDiffer(oids, walk->Objects->Oids);
        if (!difference.empty())
            state.SkipWithError(("the engine in-process " + difference).c_str());
    }
}

} // namespace

int main(int argc, char** argv) {
    // Every walker inherits it: no MIB files read at their start, explicitly
    // rather than by whatever the machine's snmp.conf says.
    setenv("MIBS", "", 1);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    TWindowWalker window;
    const std::string scratch = DirectoryFromEnvironment("TOLVANE_BENCH_SCRATCH", "/tmp");

    // The relay's own sockets are rows of the agent's UDP tables: it is up
    // before the first Walk, so that every Walk sees the same tables.
    const TDelayRelay relay(DelayedHost, 161, AgentHost, 161, LinkDelay);
    const TExtendAgent extend(scratch);
    const TXDisplay display;

    // The same objects and values, in the same order, before any timing: the
    // peer read before and after ours.
    static const TProcessWalk peer = WalkWithProcess(SnmpWalk());
    if (peer.Oids.empty()) FailCheck("snmpwalk listed nothing: is the agent running?");
    long packets0 = AgentCounter(AgentHost, InPackets);
    const TProcessWalk engine = WalkWithProcess(Engine(AgentHost, "1"));
    const long packets1 = AgentCounter(AgentHost, InPackets);
    CheckSame(engine, peer, WalkWithProcess(SnmpWalk()), "the engine");
    {
        TProcessWalk shown;
        shown.Oids = window.Walk();
        const std::string difference = ObjectsDiffer(shown.Oids, peer.Oids);
        if (!difference.empty()) FailCheck("the window " + difference + " (the peer's)");
    }
    // The datagrams the agent had from the engine's Walk, the snmpget after it
    // left out.
    const long engineV1 = packets1 - packets0 - 1;
    static const TProcessWalk peer2c = WalkWithProcess(SnmpBulkWalk(AgentHost, "-Cr25"));
    packets0 = AgentCounter(AgentHost, InPackets);
    const TProcessWalk engine2c = WalkWithProcess(Engine(AgentHost, "2c"));
    const long engine2cPackets = AgentCounter(AgentHost, InPackets) - packets0 - 1;
    CheckSame(engine2c, peer2c, WalkWithProcess(SnmpBulkWalk(AgentHost, "-Cr100")),
              "the engine's version 2c Walk");
    const TProcessWalk delayedPeer = WalkWithProcess(SnmpBulkWalk(DelayedHost, "-Cr100"));
    if (!ObjectsDiffer(delayedPeer.Oids, peer2c.Oids).empty())
        FailCheck("snmpbulkwalk lists other objects through the relay");
    const TProcessWalk delayed = WalkWithProcess(Engine(DelayedHost, "2c"));
    CheckSame(delayed, delayedPeer, WalkWithProcess(SnmpBulkWalk(DelayedHost, "-Cr100")),
              "the version 2c Walk through the delaying relay");
    const TProcessWalk extended = WalkWithProcess(Engine(TExtendAgent::Host, "2c", TExtendAgent::Root));
    if (extended.Oids.size() != TExtendAgent::Objects)
        FailCheck("the extend agent's Walk listed " + std::to_string(extended.Oids.size()) + " objects");
    static const TProcessWalk extendObjects = extended;
    static const TXWalkCase xwalk{&display, "1", engineV1, static_cast<double>(peer.Oids.size())};
    static const TXWalkCase xwalk2c{&display, "2c", engine2cPackets,
                                    static_cast<double>(peer2c.Oids.size())};
    XWindowWalk(xwalk);

    const auto walkBenchmark = [](benchmark::internal::Benchmark* b) {
        b->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
    };
    static std::vector<std::unique_ptr<TProcessCase>> cases;
    const auto process = [&](const char* name, TCommand command, const TProcessWalk& objects,
                             pid_t agent) {
        cases.push_back(std::make_unique<TProcessCase>(TProcessCase{std::move(command), &objects, agent}));
        walkBenchmark(benchmark::RegisterBenchmark(name, BM_WalkProcess, cases.back().get()));
    };
    process("walk/tolvane", Engine(AgentHost, "1"), peer, AgentPid());
    process("walk/snmpwalk", SnmpWalk(), peer, AgentPid());
    walkBenchmark(benchmark::RegisterBenchmark("walk_window/tolvane", BM_WalkWindow,
                                               std::make_pair(&window, &peer)));
    walkBenchmark(benchmark::RegisterBenchmark("walk_xwindow/tolvane", BM_XWindowWalk, &xwalk));
    walkBenchmark(benchmark::RegisterBenchmark("walk2c_xwindow/tolvane", BM_XWindowWalk, &xwalk2c));
    process("walk2c/tolvane", Engine(AgentHost, "2c"), peer2c, AgentPid());
    process("walk2c/snmpbulkwalk25", SnmpBulkWalk(AgentHost, "-Cr25"), peer2c, AgentPid());
    process("walk2c/snmpbulkwalk100", SnmpBulkWalk(AgentHost, "-Cr100"), peer2c, AgentPid());
    process("walk_delayed/tolvane", Engine(DelayedHost, "2c"), peer2c, 0);
    process("walk_delayed/snmpbulkwalk25", SnmpBulkWalk(DelayedHost, "-Cr25"), peer2c, 0);
    process("walk_delayed/snmpbulkwalk100", SnmpBulkWalk(DelayedHost, "-Cr100"), peer2c, 0);
    process("walk_extend/tolvane", Engine(TExtendAgent::Host, "2c", TExtendAgent::Root),
            extendObjects, extend.Pid());
    static const TEngineCase engineCase{TExtendAgent::Host, TExtendAgent::Root, &extendObjects,
                                        extend.Pid()};
    walkBenchmark(benchmark::RegisterBenchmark("walk_extend/engine", BM_EngineWalk, &engineCase));
    static const TPrebuiltWalk prebuilt(TExtendAgent::Host, Community, TExtendAgent::Root,
                                        extendObjects.Oids, 100);
    static const TPrebuiltCase prebuiltCase{&prebuilt, &extendObjects, extend.Pid()};
    walkBenchmark(benchmark::RegisterBenchmark("walk_extend/prebuilt", BM_PrebuiltWalk, &prebuiltCase));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
