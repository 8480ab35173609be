// SPDX-License-Identifier: GPL-3.0-or-later
// What watching costs the client: 1,000 counters on 10 agents, polled every
// second by 10 Watch windows as the user opens them, beside the main window.
// The agents answer from a child process of their own (127.0.2.1 to
// 127.0.2.10, port 161, inside the benchmark's network namespace), so that
// their work is not counted as the client's. In pairs, the first a warm-up,
// the order alternating:
//   watch_cpu/tolvane        the client's CPU (every thread of this process)
//                            over a span of polls, as % of one core (goal
//                            under 5 %); poll_percent is the poll threads'
//                            share, main_percent the window thread's;
//   key_latency_watch/polling  a key press posted to the main list every
//                            5 ms while the polls run: the 99th percentile of
//                            the time from posting to handling (goal 50 ms);
//   key_latency_watch/idle   the same with no Watch window open, for as long;
//   watch_memory/tolvane     octets per stored sample, and the heap's growth
//                            over the spans per sample taken.

#include "AgentReply.h"
#include "BenchDesktop.h"
#include "BenchSupport.h"
#include "WindowParts.h"
#include "app/WatchWindow.h"
#include "core/BerTypes.h"
#include "snmp/SnmpClient.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <deque>
#include <fstream>
#include <iostream>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int Agents = 10;
constexpr int ObjectsPerAgent = 100;
constexpr int SpanSeconds = 6;
constexpr int KeySeconds = 2;
const std::string CounterBase = "1.3.6.1.4.1.99999.3.";
const std::string SysUpTime = "1.3.6.1.2.1.1.3.0";

std::string AgentHost(int agent) {
    return "127.0.2." + std::to_string(agent + 1);
}

// The agents: one process, a socket per address. Each GetRequest is answered
// with sysUpTime.0 as the time since the start and every other object as a
// Counter32 that grows by its own step each time it is read.
[[noreturn]] void ServeAgents(int ready) {
    std::vector<pollfd> sockets;
    for (int agent = 0; agent < Agents; ++agent) {
        const int fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(161);
        inet_pton(AF_INET, AgentHost(agent).c_str(), &address.sin_addr);
        if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) _exit(1);
        sockets.push_back({fd, POLLIN, 0});
    }
    if (write(ready, "y", 1) != 1) _exit(1);
    close(ready);
    const auto start = std::chrono::steady_clock::now();
    std::vector<uint32_t> counters(static_cast<size_t>(Agents * ObjectsPerAgent), 0);
    std::string buffer(65536, '\0');
    for (;;) {
        if (poll(sockets.data(), sockets.size(), -1) <= 0) continue;
        for (size_t agent = 0; agent < sockets.size(); ++agent) {
            if (!(sockets[agent].revents & POLLIN)) continue;
            sockaddr_in sender{};
            socklen_t size = sizeof sender;
            const ssize_t length = recvfrom(sockets[agent].fd, buffer.data(), buffer.size(), 0,
                                            reinterpret_cast<sockaddr*>(&sender), &size);
            if (length <= 0) continue;
            TSnmpMessage query(nullptr);
            query.ParsePacket(buffer.substr(0, static_cast<size_t>(length)));
            TSnmpMessage reply = ResponseTo(query);
            for (int i = 0; i < query.BindingCount(); ++i) {
                const std::string& oid = query.BindingOID(i);
                if (oid == SysUpTime) {
                    const auto ticks = std::chrono::duration_cast<std::chrono::milliseconds>(
                                           std::chrono::steady_clock::now() - start)
                                           .count() / 10;
                    reply.AddBinding(oid, std::to_string(ticks), TagTimeTicks);
                    continue;
                }
                const size_t object =
                    agent * ObjectsPerAgent +
                    std::stoul(oid.substr(CounterBase.size())) % ObjectsPerAgent;
                counters[object] += static_cast<uint32_t>(1000 * (object + 1));
                reply.AddBinding(oid, std::to_string(counters[object]), TagCounter);
            }
            const std::string packet = reply.BuildPacket();
            sendto(sockets[agent].fd, packet.data(), packet.size(), 0,
                   reinterpret_cast<sockaddr*>(&sender), size);
        }
    }
}

pid_t StartAgents() {
    int fds[2];
    if (pipe(fds) != 0) FailCheck("no pipe for the agents");
    const pid_t child = fork();
    if (child < 0) FailCheck("the agents' process cannot start");
    if (child == 0) {
        close(fds[0]);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        ServeAgents(fds[1]);
    }
    close(fds[1]);
    char ready = 0;
    const bool up = read(fds[0], &ready, 1) == 1;
    close(fds[0]);
    if (!up) FailCheck("the agents cannot bind 127.0.2.1 to 127.0.2.10, port 161");
    return child;
}

double ThreadCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// An event loop that sleeps between events, as the program's own does: a
// loop of processEvents would spin and count its spinning as the client's.
void RunEventsFor(std::chrono::milliseconds span) {
    QEventLoop loop;
    QTimer::singleShot(span, &loop, &QEventLoop::quit);
    loop.exec();
}

// The 10 Watch windows, each polling its agent's 100 counters every second.
class TWatchSet {
public:
    explicit TWatchSet(TDesktop& desktop) {
        for (int agent = 0; agent < Agents; ++agent) {
            TWatchList list;
            list.Host = AgentHost(agent);
            list.Community = "tarnel";
            list.SnmpVersion = 1;
            list.IntervalSeconds = 1;
            for (int i = 0; i < ObjectsPerAgent; ++i)
                list.Objects.push_back({"benchCounter." + std::to_string(i),
                                        CounterBase + std::to_string(i), TagCounter, "octets", {}, {}, 1});
            FWindows.push_back(std::make_unique<TWatchWindow>(list, desktop, 161, 900));
            FWindows.back()->show();
        }
    }

    // Every window's polls so far.
    size_t Cycles() const {
        size_t cycles = 0;
        for (const auto& window : FWindows) cycles += window->History().Size();
        return cycles;
    }

    void WaitForCycles(size_t each) const {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (;;) {
            bool all = true;
            for (const auto& window : FWindows) all = all && window->History().Size() >= each;
            if (all) return;
            if (std::chrono::steady_clock::now() > limit) FailCheck("the Watch windows did not poll");
            RunEventsFor(std::chrono::milliseconds(50));
        }
    }

    // The newest poll of every window gave every counter a rate: the work
    // counted is the whole of it, with no gap.
    void CheckAnswered() const {
        for (const auto& window : FWindows) {
            const TWatchHistory& history = window->History();
            for (size_t o = 0; o < history.Objects(); ++o)
                if (history.State(o, history.Size() - 1) != TWatchPointState::Value)
                    FailCheck("a watched counter has no rate in the newest poll");
        }
    }

    double BytesPerSample() const { return FWindows.front()->History().BytesPerSample(); }

private:
    std::vector<std::unique_ptr<TWatchWindow>> FWindows;
};

// Key presses posted to the main list every 5 ms, each timed from its
// posting to its handling.
class TKeyLatency : public QObject {
public:
    explicit TKeyLatency(TMainWindow& window) : FList(benchwindow::Part<QTreeView>(window, "ListView1")) {
        if (!FList) FailCheck("the main window has no list");
        FList->installEventFilter(this);
    }

    double P99Ms(std::chrono::milliseconds span) {
        FLatencies.clear();
        QTimer poster;
        connect(&poster, &QTimer::timeout, this, [this] {
            FPosted.push_back(std::chrono::steady_clock::now());
            QCoreApplication::postEvent(FList, new QKeyEvent(QEvent::KeyPress, Qt::Key_Down,
                                                             Qt::NoModifier));
        });
        poster.start(5);
        RunEventsFor(span);
        poster.stop();
        QCoreApplication::processEvents();
        if (FLatencies.empty()) FailCheck("no key press was handled");
        std::sort(FLatencies.begin(), FLatencies.end());
        return FLatencies[FLatencies.size() * 99 / 100];
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && !FPosted.empty()) {
            FLatencies.push_back(std::chrono::duration<double, std::milli>(
                                     std::chrono::steady_clock::now() - FPosted.front())
                                     .count());
            FPosted.pop_front();
        }
        return false;
    }

private:
    QTreeView* FList;
    std::deque<std::chrono::steady_clock::time_point> FPosted;
    std::vector<double> FLatencies;
};

struct TPolled {
    double CpuPercent = 0;
    double PollPercent = 0;
    double MainPercent = 0;
    double KeyP99Ms = 0;
    double HeapPerSample = 0;
    double BytesPerSample = 0;
};

TPolled Polling(TDesktop& desktop, TKeyLatency& keys) {
    TPolled result;
    TWatchSet set(desktop);
    // Past the first polls, whose counters have no rate yet.
    set.WaitForCycles(2);
    set.CheckAnswered();
    const size_t heapBefore = HeapInUse();
    const size_t cyclesBefore = set.Cycles();
    const double selfBefore = SelfCpuSeconds();
    const double mainBefore = ThreadCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    RunEventsFor(std::chrono::seconds(SpanSeconds));
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double self = SelfCpuSeconds() - selfBefore;
    const double main = ThreadCpuSeconds() - mainBefore;
    const size_t cycles = set.Cycles() - cyclesBefore;
    if (cycles < static_cast<size_t>(Agents * (SpanSeconds - 1)))
        FailCheck("the Watch windows polled " + std::to_string(cycles) + " times in " +
                  std::to_string(SpanSeconds) + " s");
    set.CheckAnswered();
    result.CpuPercent = 100 * self / wall;
    result.MainPercent = 100 * main / wall;
    result.PollPercent = 100 * (self - main) / wall;
    result.HeapPerSample = (static_cast<double>(HeapInUse()) - static_cast<double>(heapBefore)) /
                           static_cast<double>(cycles * ObjectsPerAgent);
    result.BytesPerSample = set.BytesPerSample();
    result.KeyP99Ms = keys.P99Ms(std::chrono::seconds(KeySeconds));
    set.CheckAnswered();
    return result;
}

// One entry of Google Benchmark's JSON form, which bench/report.py reads:
// the median of each figure, and of the per-pair ratios with their range.
std::string Entry(const std::string& name, double realTimeMs,
                  const std::vector<std::pair<std::string, std::vector<double>>>& figures,
                  const std::vector<double>& ratios = {}) {
    std::ostringstream json;
    json << "{\"name\":\"" << name << "\",\"run_name\":\"" << name
         << "\",\"aggregate_name\":\"median\",\"time_unit\":\"ms\",\"real_time\":" << realTimeMs
         << ",\"objects\":" << Agents * ObjectsPerAgent;
    for (const auto& [key, values] : figures)
        json << ",\"" << key << "\":" << Median(values);
    if (!ratios.empty())
        json << ",\"pair_ratio_time\":" << Median(ratios) << ",\"pair_ratio_time_min\":"
             << *std::min_element(ratios.begin(), ratios.end()) << ",\"pair_ratio_time_max\":"
             << *std::max_element(ratios.begin(), ratios.end()) << ",\"pairs\":" << ratios.size();
    json << "}";
    return json.str();
}

} // namespace

int main(int argc, char** argv) {
    const auto [pairs, out] = PairedArguments(argc, argv);
    // Before any thread: the agents' process is a plain fork.
    const pid_t agents = StartAgents();

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    TBenchDesktop desktop([](const std::string& text) { FailCheck(text); });
    TMainWindow form;
    form.SetDesktop(std::make_unique<TBenchDesktop>([](const std::string& text) { FailCheck(text); }));
    form.show();
    QApplication::processEvents();
    TKeyLatency keys(form);

    std::vector<double> cpu, poll, main, heap, bytes, polledKeys, idleKeys, keyRatios;
    for (int pair = 0; pair <= pairs; ++pair) {
        TPolled polled;
        double idle = 0;
        if (pair % 2) {
            idle = keys.P99Ms(std::chrono::seconds(KeySeconds));
            polled = Polling(desktop, keys);
        } else {
            polled = Polling(desktop, keys);
            idle = keys.P99Ms(std::chrono::seconds(KeySeconds));
        }
        std::cerr << "pair " << pair << ": client " << polled.CpuPercent << " % (polls "
                  << polled.PollPercent << " %, window " << polled.MainPercent << " %), keys p99 "
                  << polled.KeyP99Ms << " ms polling, " << idle << " ms idle\n";
        if (pair == 0) continue; // warm-up
        cpu.push_back(polled.CpuPercent);
        poll.push_back(polled.PollPercent);
        main.push_back(polled.MainPercent);
        heap.push_back(polled.HeapPerSample);
        bytes.push_back(polled.BytesPerSample);
        polledKeys.push_back(polled.KeyP99Ms);
        idleKeys.push_back(idle);
        // The idle figure over the polling one, as report.py reads ratios.
        keyRatios.push_back(polled.KeyP99Ms > 0 ? idle / polled.KeyP99Ms : 1);
    }
    kill(agents, SIGKILL);
    waitpid(agents, nullptr, 0);

    std::ostringstream json;
    json << "{\"context\":{},\"benchmarks\":[\n"
         << Entry("watch_cpu/tolvane", 0,
                  {{"cpu_percent", cpu}, {"poll_percent", poll}, {"main_percent", main}})
         << ",\n"
         << Entry("key_latency_watch/polling", Median(polledKeys), {}, keyRatios) << ",\n"
         << Entry("key_latency_watch/idle", Median(idleKeys), {}) << ",\n"
         << Entry("watch_memory/tolvane", 0, {{"bytes_per_sample", bytes}, {"heap_per_sample", heap}})
         << "\n]}\n";
    if (!out.empty()) std::ofstream(out) << json.str();
    std::cout << json.str();
    return 0;
}
