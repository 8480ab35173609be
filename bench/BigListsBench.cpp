// SPDX-License-Identifier: GPL-3.0-or-later
// Big lists in the results pane, each figure timed in pairs run one after the
// other (the first pair a warm-up, not counted), with the median of the
// per-pair ratios and their range:
//   find_1m/tolvane   a find that matches no row of 1,000,000 (the realistic
//                     mix, ten times over), from the key to "Not found",
//                     with the window's events flowing; slice_ms is the
//                     longest the window went without handling an event;
//   find_1m/scan      a plain case-sensitive scan of the same texts;
//   sorted_rows/tolvane  500,000 rows listed in the command runner's batches
//                        into a pane sorted by the Value column;
//   sorted_rows/unsorted the same batches into the unsorted pane.

#include "BindingMix.h"
#include "BenchSupport.h"
#include "app/CommandRunner.h"
#include "app/FindBar.h"
#include "app/ResultListModel.h"
#include "app/ResultsPane.h"
#include "app/RowFinder.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>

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

// The batches a Walk of the mix lists, the runner's size each.
std::vector<TResultRows> Batches(size_t rows) {
    const TResultRows mix = BuildMixRows();
    std::vector<TResultRows> batches;
    for (size_t listed = 0; listed < rows;) {
        TResultRows batch;
        for (size_t i = 0; i < TRunningCommand::BatchRows && listed < rows; ++i, ++listed)
            batch.push_back(mix[listed % mix.size()].ToRow());
        batches.push_back(std::move(batch));
    }
    return batches;
}

double TimedListing(bool sorted) {
    TPaneWindow window;
    std::vector<TResultRows> batches = Batches(500000);
    const auto start = TClock::now();
    bool first = true;
    for (TResultRows& batch : batches) {
        window.Pane.AppendRows(std::move(batch));
        if (first && sorted) window.Pane.Model().sort(4);
        first = false;
        QApplication::processEvents(); // painted between batches, as in a Walk
    }
    return Ms(TClock::now() - start);
}

struct TSortPairs {
    std::vector<double> Sorted, Unsorted;
};

TSortPairs& SortPairs() {
    static TSortPairs pairs = [] {
        TSortPairs measured;
        for (int i = 0; i < Pairs; ++i) {
            measured.Sorted.push_back(TimedListing(true));
            measured.Unsorted.push_back(TimedListing(false));
        }
        return measured;
    }();
    return pairs;
}

void SortedOurs(benchmark::State& state) {
    TSortPairs& pairs = SortPairs();
    for (auto _ : state)
        state.SetIterationTime(
            Median({pairs.Sorted.begin() + 1, pairs.Sorted.end()}) / 1e3);
    Report(state, pairs.Sorted, pairs.Unsorted);
}

void SortedPeer(benchmark::State& state) {
    TSortPairs& pairs = SortPairs();
    for (auto _ : state)
        state.SetIterationTime(
            Median({pairs.Unsorted.begin() + 1, pairs.Unsorted.end()}) / 1e3);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    for (auto [name, run] : {std::pair{"find_1m/tolvane", &FindOurs},
                             std::pair{"find_1m/scan", &FindScan},
                             std::pair{"sorted_rows/tolvane", &SortedOurs},
                             std::pair{"sorted_rows/unsorted", &SortedPeer}})
        benchmark::RegisterBenchmark(name, run)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
