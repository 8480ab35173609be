// SPDX-License-Identifier: GPL-3.0-or-later
// The result list taking 100,000 rows offscreen: the main window's own model
// and view (ListView1), beside a plain QStandardItemModel in a view set up the
// same way, and the memory each holds per row, beside the bare vector of rows.
// Memory is the heap's count of octets in use, taken in the first iteration
// once the view has laid the rows out: later iterations find the view's own
// per-row records already allocated and would not count them again.

#include "BenchDesktop.h"
#include "BenchSupport.h"
#include "BindingMix.h"
#include "app/ResultListModel.h"
#include "WindowParts.h"

#include <QAction>
#include <QComboBox>
#include <QTreeView>

#include <QApplication>
#include <QStandardItemModel>
#include <QTreeView>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

// Octets in use on the heap: small blocks and the large ones it maps.
const TResultRows& MixRows() {
    static const TResultRows rows = BuildMixRows();
    return rows;
}

// Lays the view out and paints it, as the window does when a command ends.
// Asking for the last row's place makes the view finish a layout it has only
// scheduled; a row it has laid out has a place.
void ShowNow(QTreeView& view) {
    QApplication::processEvents();
    if (QAbstractItemModel* model = view.model(); model && model->rowCount() > 0)
        if (!view.visualRect(model->index(model->rowCount() - 1, 0)).isValid())
            FailCheck("the view did not lay out its rows");
    view.viewport()->repaint();
}

// The heap grown since before, counted only the first time in the process
// (the counts are kept across repetitions).
void CountFirst(size_t& bytes, size_t before) {
    if (bytes == 0) bytes = HeapInUse() - before;
}

void BM_ModelTolvane(benchmark::State& state, TMainWindow* form) {
    TResultListModel& model = form->ResultList();
    static size_t bytes = 0;
    for (auto _ : state) {
        model.Clear();
        ShowNow(*benchwindow::Part<QTreeView>(*form, "ListView1"));
        // The rows' memory moves into the model with them, so it counts.
        const size_t before = HeapInUse();
        TResultRows rows = MixRows();
        const auto t0 = std::chrono::steady_clock::now();
        model.AppendRows(std::move(rows));
        ShowNow(*benchwindow::Part<QTreeView>(*form, "ListView1"));
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        CountFirst(bytes, before);
        if (model.rowCount() != MixBindingCount) state.SkipWithError("the model lost rows");
    }
    model.Clear();
    state.counters["bytes_per_row"] = static_cast<double>(bytes) / MixBindingCount;
    state.SetItemsProcessed(state.iterations() * MixBindingCount);
}

// The rows alone, as the builder leaves them: the least any list can hold.
void BM_ModelVector(benchmark::State& state) {
    static size_t bytes = 0;
    for (auto _ : state) {
        const size_t before = HeapInUse();
        const auto t0 = std::chrono::steady_clock::now();
        TResultRows rows = MixRows();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        CountFirst(bytes, before);
        benchmark::DoNotOptimize(rows[0]);
    }
    state.counters["bytes_per_row"] = static_cast<double>(bytes) / MixBindingCount;
    state.SetItemsProcessed(state.iterations() * MixBindingCount);
}

// The usual way without a model of one's own: an item per cell, the texts
// decoded once, filled before the view sees the model so no row is announced
// to it one by one.
void BM_ModelStandardItem(benchmark::State& state, TMainWindow* form) {
    static size_t bytes = 0;
    for (auto _ : state) {
        QTreeView view;
        view.setRootIsDecorated(false);
        view.setItemsExpandable(false);
        view.setUniformRowHeights(benchwindow::Part<QTreeView>(*form, "ListView1")->uniformRowHeights());
        view.setSelectionMode(QAbstractItemView::ExtendedSelection);
        view.setSelectionBehavior(QAbstractItemView::SelectRows);
        view.setAllColumnsShowFocus(true);
        view.resize(benchwindow::Part<QTreeView>(*form, "ListView1")->size());
        view.show();
        ShowNow(view);
        const size_t before = HeapInUse();
        const auto t0 = std::chrono::steady_clock::now();
        auto* model = new QStandardItemModel(0, 5, &view);
        for (TResultRowView row : MixRows()) {
            QList<QStandardItem*> items;
            items.reserve(5);
            for (size_t i = 0; i < row.TextCount(); ++i) {
                const std::string_view text = row.Text(i);
                items.append(new QStandardItem(
                    QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()))));
            }
            model->appendRow(items);
        }
        view.setModel(model);
        ShowNow(view);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        CountFirst(bytes, before);
        if (model->rowCount() != MixBindingCount) state.SkipWithError("the model lost rows");
    }
    state.counters["bytes_per_row"] = static_cast<double>(bytes) / MixBindingCount;
    state.SetItemsProcessed(state.iterations() * MixBindingCount);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    TMainWindow form;
    form.SetDesktop(std::make_unique<TBenchDesktop>([](const std::string& text) { FailCheck(text); }));
    form.show();
    QApplication::processEvents();
    MixRows();

    const auto configure = [](benchmark::internal::Benchmark* b) {
        b->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
    };
    configure(benchmark::RegisterBenchmark("model/tolvane", BM_ModelTolvane, &form));
    configure(benchmark::RegisterBenchmark("model/standarditem", BM_ModelStandardItem, &form));
    configure(benchmark::RegisterBenchmark("model/vector", BM_ModelVector));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
