// SPDX-License-Identifier: GPL-3.0-or-later
// The cost of showing a Walk's rows as they arrive. A fast agent of its own
// (100,000 objects, answered from a thread on 127.0.0.2:161 inside the
// benchmark's network namespace) is walked twice through the same window:
//   stream_walk/tolvane  the window's Walk command as the user runs it: rows
//                        listed and the status shown while the Walk runs;
//   stream_walk/at_end   the same Walk by the same driver, the window kept
//                        painted but its rows listed only when it ends.
// Wall time of each, from the command to the rows laid out in the view.
//   key_latency_p99/walking  a key press posted to the list every 5 ms while
//                            the window's Walk runs: the 99th percentile of
//                            the time from posting to handling (goal 50 ms);
//   key_latency_p99/idle     the same with the window idle, for as long.

#include "BenchDesktop.h"
#include "BenchSupport.h"
#include "FastAgent.h"
#include "app/QueryDriver.h"
#include "app/ResultListModel.h"
#include "WindowParts.h"
#include "snmp/SnmpClient.h"

#include <QAction>
#include <QKeyEvent>
#include <QTimer>
#include <algorithm>
#include <deque>
#include <QApplication>
#include <QComboBox>
#include <QTreeView>
#include <benchmark/benchmark.h>
#include <chrono>
#include <string>

namespace {

const char* const AgentHost = "127.0.0.2";
const std::string Base = "1.3.6.1.4.1.99999.1";
constexpr unsigned ObjectCount = 100000;

// Keeps the window painted and does nothing else.
class TPaintingObserver : public TQueryObserver {
public:
    void Progress(const TQueryProgress&) override { QCoreApplication::processEvents(); }
};

class TWalkWindow {
public:
    TWalkWindow() {
        FForm.SetDesktop(std::make_unique<TBenchDesktop>([](const std::string& text) { FailCheck(text); }));
        FForm.show();
        benchwindow::Part<QComboBox>(FForm, "cbxHost")->setEditText(AgentHost);
        benchwindow::Part<QComboBox>(FForm, "cbxCommunity")->setEditText("tarnel");
        benchwindow::Part<QComboBox>(FForm, "cbxOID")->setEditText(QString::fromStdString(Base));
        QApplication::processEvents();
    }

    size_t Streamed() {
        benchwindow::Part<QAction>(FForm, "acWalk")->trigger();
        benchwindow::WaitForCommand(FForm);
        return Shown();
    }

    size_t AtEnd() {
        FForm.ResultList().Clear();
        TResultRows rows;
        {
            TPaintingObserver observer;
            TQueryDriver driver(FClient, *FForm.Catalog(), observer);
            driver.Open("tarnel", AgentHost);
            driver.Run(TQueryCommand::Walk, Base, rows);
        }
        FForm.ResultList().AppendRows(std::move(rows));
        benchwindow::Part<QTreeView>(FForm, "ListView1")->scrollToBottom();
        return Shown();
    }

    TMainWindow& Window() { return FForm; }

private:
    // The rows laid out and painted, as the user sees them.
    size_t Shown() {
        QApplication::processEvents();
        return FForm.ResultList().Rows().size();
    }

    TMainWindow FForm;
    TSnmpClient FClient;
};

void Measure(benchmark::State& state, TWalkWindow* window, size_t (TWalkWindow::*walk)()) {
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const size_t objects = (window->*walk)();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        state.counters["objects"] = static_cast<double>(objects);
        if (objects != ObjectCount) state.SkipWithError("the Walk did not list every object");
    }
}

// Key presses posted to the result list every few milliseconds, each timed
// from its posting to its handling; the 99th percentile while a Walk of the
// fast agent runs (walking) or with the window idle for as long.
class TKeyLatency : public QObject {
public:
    explicit TKeyLatency(TMainWindow& window)
        : FWindow(window), FList(benchwindow::Part<QTreeView>(window, "ListView1")) {
        FList->installEventFilter(this);
    }

    double P99Ms(bool walking) {
        FLatencies.clear();
        QTimer poster;
        connect(&poster, &QTimer::timeout, this, [this] {
            FPosted.push_back(std::chrono::steady_clock::now());
            QCoreApplication::postEvent(FList, new QKeyEvent(QEvent::KeyPress, Qt::Key_Down,
                                                             Qt::NoModifier));
        });
        poster.start(5);
        const auto start = std::chrono::steady_clock::now();
        if (walking) {
            benchwindow::Part<QAction>(FWindow, "acWalk")->trigger();
            benchwindow::WaitForCommand(FWindow);
            FIdleSpan = std::chrono::steady_clock::now() - start;
        } else {
            while (std::chrono::steady_clock::now() - start < FIdleSpan)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        }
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
    TMainWindow& FWindow;
    QTreeView* FList;
    std::deque<std::chrono::steady_clock::time_point> FPosted;
    std::vector<double> FLatencies;
    std::chrono::steady_clock::duration FIdleSpan = std::chrono::seconds(1);
};

void MeasureKeys(benchmark::State& state, TKeyLatency* keys, bool walking) {
    for (auto _ : state) {
        const double p99 = keys->P99Ms(walking);
        state.SetIterationTime(p99 / 1000.0);
        state.counters["p99_ms"] = p99;
    }
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    TFastAgent agent(AgentHost, Base, ObjectCount);
    TWalkWindow window;
    if (window.Streamed() != ObjectCount || window.AtEnd() != ObjectCount)
        FailCheck("the two Walks did not list the same objects");

    for (auto [name, walk] : {std::pair{"stream_walk/tolvane", &TWalkWindow::Streamed},
                              std::pair{"stream_walk/at_end", &TWalkWindow::AtEnd}})
        benchmark::RegisterBenchmark(name, Measure, &window, walk)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    // Idle after walking, so that the idle figure spans as long as the Walk.
    TKeyLatency keys(window.Window());
    for (auto [name, walking] : {std::pair{"key_latency_p99/walking", true},
                                 std::pair{"key_latency_p99/idle", false}})
        benchmark::RegisterBenchmark(name, MeasureKeys, &keys, walking)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
