// SPDX-License-Identifier: GPL-3.0-or-later
// Big lists in the results pane, each figure timed in pairs run one after the
// other (the first pair a warm-up, not counted), with the median of the
// per-pair ratios and their range:
//   find_1m/tolvane   a find that matches no row of 1,000,000 (the realistic
//                     mix, ten times over), from the key to "Not found",
//                     with the window's events flowing; slice_ms is the
//                     longest the window went without handling an event;
//   find_1m/scan      a plain case-sensitive scan of the same texts;
//   sorted_walk/tolvane  the window's Walk of 200,000 objects of a fast agent
//                        of its own (127.0.0.3), the Value header clicked as
//                        the first rows are listed;
//   sorted_walk/unsorted the same Walk, the list left unsorted;
//   big_values/tolvane   the window's version 2c Walk of 2,000 strings of
//                        60,000 octets each (127.0.0.4), rows shown as they come;
//   big_values/engine    the same Walk by the engine alone, nothing shown.

#include "BenchDesktop.h"
#include "BenchSupport.h"
#include "BindingMix.h"
#include "FastAgent.h"
#include "WindowParts.h"
#include "app/QueryDriver.h"
#include "app/FindBar.h"
#include "app/ResultListModel.h"
#include "app/ResultsPane.h"
#include "app/RowFinder.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QTreeView>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include "snmp/SnmpClient.h"

namespace {

using TClock = std::chrono::steady_clock;
constexpr int Pairs = 10; // the first one a warm-up
const char* const Missing = "no row holds this";

double Ms(TClock::duration span) {
    return std::chrono::duration<double, std::milli>(span).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

TResultRows Repeated(const TResultRows& mix, size_t times) {
    TResultRows rows;
    for (size_t t = 0; t < times; ++t) {
        TResultRows copy;
        for (size_t i = 0; i < mix.size(); ++i)
            copy.push_back(mix[i].ToRow());
        rows.Append(std::move(copy));
    }
    return rows;
}

struct TPaneWindow {
    TPaneWindow() : Pane(&Stop, nullptr) {
        Stop.setEnabled(false);
        Pane.resize(800, 600);
        Pane.show();
        QApplication::processEvents();
    }
    QAction Stop;
    TResultsPane Pane;
};

// Milliseconds from the key to the end of the search, and the longest gap
// between two turns of the event loop meanwhile.
std::pair<double, double> TimedFind(TFindBar& bar) {
    bool ended = false;
    const auto done = QObject::connect(&bar.Finder(), &TRowFinder::NotFound, [&] { ended = true; });
    double longest = 0;
    TClock::time_point last = TClock::now();
    QTimer beat;
    beat.setInterval(0);
    QObject::connect(&beat, &QTimer::timeout, [&] {
        const auto now = TClock::now();
        longest = std::max(longest, Ms(now - last));
        last = now;
    });
    beat.start();
    const auto start = TClock::now();
    bar.FindFrom(0, Missing);
    longest = std::max(longest, Ms(TClock::now() - start)); // the slice run at once
    last = TClock::now();
    while (!ended)
        QCoreApplication::processEvents();
    const double took = Ms(TClock::now() - start);
    QObject::disconnect(done);
    if (bar.Finder().Running()) FailCheck("the find did not end");
    return {took, longest};
}

double PlainScan(const TResultListModel& model) {
    const auto start = TClock::now();
    size_t hits = 0;
    for (int row = 0; row < model.rowCount(); ++row)
        for (int column = 0; column < model.columnCount(); ++column)
            hits += model.CellText(row, column).find(Missing) != std::string_view::npos;
    const double took = Ms(TClock::now() - start);
    if (hits != 0) FailCheck("the scan found the missing text");
    return took;
}

void Report(benchmark::State& state, const std::vector<double>& ours,
            const std::vector<double>& peer) {
    std::vector<double> ratios;
    for (size_t i = 1; i < ours.size(); ++i)
        ratios.push_back(peer[i] / ours[i]);
    state.counters["pair_ratio_time"] = Median(ratios);
    state.counters["pair_ratio_time_min"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["pair_ratio_time_max"] = *std::max_element(ratios.begin(), ratios.end());
    state.counters["pairs"] = static_cast<double>(ratios.size());
}

struct TFindPairs {
    std::vector<double> Ours, Scan, Slice;
};

TFindPairs& FindPairs() {
    static TFindPairs pairs = [] {
        TFindPairs measured;
        TPaneWindow window;
        window.Pane.AppendRows(Repeated(BuildMixRows(), 10));
        TFindBar& bar = *window.Pane.findChild<TFindBar*>();
        for (int i = 0; i < Pairs; ++i) {
            const auto [took, slice] = TimedFind(bar);
            measured.Ours.push_back(took);
            measured.Slice.push_back(slice);
            measured.Scan.push_back(PlainScan(window.Pane.Model()));
        }
        return measured;
    }();
    return pairs;
}

void FindOurs(benchmark::State& state) {
    TFindPairs& pairs = FindPairs();
    const std::vector<double> counted(pairs.Ours.begin() + 1, pairs.Ours.end());
    const std::vector<double> slices(pairs.Slice.begin() + 1, pairs.Slice.end());
    for (auto _ : state)
        state.SetIterationTime(Median(counted) / 1e3);
    state.counters["slice_ms"] = *std::max_element(slices.begin(), slices.end());
    Report(state, pairs.Ours, pairs.Scan);
}

void FindScan(benchmark::State& state) {
    TFindPairs& pairs = FindPairs();
    const std::vector<double> counted(pairs.Scan.begin() + 1, pairs.Scan.end());
    for (auto _ : state)
        state.SetIterationTime(Median(counted) / 1e3);
}

// A Walk through the window, as the user runs it, of a fast agent of its own.
class TWalkWindow {
public:
    TWalkWindow(const char* host, const std::string& base, const char* version)
        : FHost(host), FBase(base) {
        FForm.SetDesktop(
            std::make_unique<TBenchDesktop>([](const std::string& text) { FailCheck(text); }));
        FForm.show();
        benchwindow::Part<QComboBox>(FForm, "cbxHost")->setEditText(host);
        benchwindow::Part<QComboBox>(FForm, "cbxCommunity")->setEditText("tarnel");
        benchwindow::Part<QComboBox>(FForm, "cbxOID")->setEditText(QString::fromStdString(base));
        auto* versions = benchwindow::Part<QComboBox>(FForm, "cbxVersion");
        const int index = versions->findText(version);
        if (index < 0) FailCheck(std::string("no version ") + version + " in the Version box");
        versions->setCurrentIndex(index);
        QApplication::processEvents();
    }

    // Milliseconds to the rows laid out; sortBy >= 0 clicks that column's
    // header as soon as the first rows are listed.
    double Walk(size_t objects, int sortBy = -1) {
        QMetaObject::Connection click;
        if (sortBy >= 0)
            click = QObject::connect(&FForm.ResultList(), &QAbstractItemModel::rowsInserted, [&] {
                QObject::disconnect(click);
                QTimer::singleShot(0, [this, sortBy] {
                    emit benchwindow::Part<QTreeView>(FForm, "ListView1")->header()->sectionClicked(sortBy);
                });
            });
        const auto start = TClock::now();
        benchwindow::Part<QAction>(FForm, "acWalk")->trigger();
        benchwindow::WaitForCommand(FForm);
        const double took = Ms(TClock::now() - start);
        QObject::disconnect(click);
        if (FForm.ResultList().Rows().size() != objects)
            FailCheck("the window's Walk did not list every object");
        if (sortBy >= 0 && FForm.ResultList().SortColumn() != sortBy)
            FailCheck("the list was not sorted during the Walk");
        return took;
    }

    // The same Walk by the engine alone, nothing shown.
    double EngineWalk(size_t objects, TSnmpVersion version) {
        TResultRows rows;
        const auto start = TClock::now();
        {
            TQueryObserver quiet;
            TQueryDriver driver(FClient, *FForm.Catalog(), quiet);
            driver.Open("tarnel", FHost, version);
            driver.Run(TQueryCommand::Walk, FBase, rows);
        }
        const double took = Ms(TClock::now() - start);
        if (rows.size() != objects) FailCheck("the engine's Walk did not list every object");
        return took;
    }

private:
    std::string FHost, FBase;
    TMainWindow FForm;
    TSnmpClient FClient;
};

struct TWalkPairs {
    std::vector<double> Ours, Peer;
};

// 200,000 objects whose values sort in another order than they are listed.
constexpr unsigned SortedObjects = 200000;
// Strings of 60,000 octets: the most a version 2c reply carries, with room
// for the rest of the message.
constexpr unsigned BigObjects = 2000;
constexpr size_t BigValue = 60000;

TWalkPairs& SortedPairs() {
    static TWalkPairs pairs = [] {
        TFastAgent agent("127.0.0.3", "1.3.6.1.4.1.99999.1", SortedObjects);
        TWalkWindow window("127.0.0.3", "1.3.6.1.4.1.99999.1", "1");
        TWalkPairs measured;
        for (int i = 0; i < Pairs; ++i) {
            measured.Ours.push_back(window.Walk(SortedObjects, 4));
            measured.Peer.push_back(window.Walk(SortedObjects));
        }
        return measured;
    }();
    return pairs;
}

TWalkPairs& BigValuePairs() {
    static TWalkPairs pairs = [] {
        TFastAgent agent("127.0.0.4", "1.3.6.1.4.1.99999.1", BigObjects, BigValue);
        TWalkWindow window("127.0.0.4", "1.3.6.1.4.1.99999.1", "2c");
        TWalkPairs measured;
        for (int i = 0; i < Pairs; ++i) {
            measured.Ours.push_back(window.Walk(BigObjects));
            measured.Peer.push_back(window.EngineWalk(BigObjects, TSnmpVersion::V2c));
        }
        return measured;
    }();
    return pairs;
}

double CountedMedian(const std::vector<double>& pairs) {
    return Median({pairs.begin() + 1, pairs.end()});
}

void WalkOurs(benchmark::State& state, TWalkPairs& (*measure)(), double objects) {
    TWalkPairs& pairs = measure();
    for (auto _ : state)
        state.SetIterationTime(CountedMedian(pairs.Ours) / 1e3);
    state.counters["objects"] = objects;
    Report(state, pairs.Ours, pairs.Peer);
}

void WalkPeer(benchmark::State& state, TWalkPairs& (*measure)(), double objects) {
    TWalkPairs& pairs = measure();
    for (auto _ : state)
        state.SetIterationTime(CountedMedian(pairs.Peer) / 1e3);
    state.counters["objects"] = objects;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    std::vector<benchmark::internal::Benchmark*> figures = {
        benchmark::RegisterBenchmark("find_1m/tolvane", FindOurs),
        benchmark::RegisterBenchmark("find_1m/scan", FindScan),
        benchmark::RegisterBenchmark("sorted_walk/tolvane", WalkOurs, &SortedPairs, SortedObjects),
        benchmark::RegisterBenchmark("sorted_walk/unsorted", WalkPeer, &SortedPairs, SortedObjects),
        benchmark::RegisterBenchmark("big_values/tolvane", WalkOurs, &BigValuePairs, BigObjects),
        benchmark::RegisterBenchmark("big_values/engine", WalkPeer, &BigValuePairs, BigObjects)};
    for (benchmark::internal::Benchmark* figure : figures)
        figure->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
