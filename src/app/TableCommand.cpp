// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/TableCommand.h"

#include "snmp/SnmpClient.h"

#include <QMetaObject>
#include <mutex>

// The reader's observer on the worker: it copies the final rows out and wakes
// the GUI thread when a batch is due.
class TTableCommand::TWorkerView : public TTableObserver {
public:
    explicit TWorkerView(TTableCommand& command) : FCommand(command) {}

    void RowsAdded(std::span<const TTableRow> rows) override;
    void Progress(const TTableProgress& progress) override;
    void Leave(bool last);

    bool Live = true; // rows of the base table are handed on as they come
    std::vector<TTableColumn> Columns;

private:
    TTableCommand& FCommand;
};

struct TTableCommand::TShared {
    TShared(TTableCommand& command, TTableCommandRequest request,
            std::shared_ptr<const TObjectCatalog> catalog)
        : Request(std::move(request)), Catalog(std::move(catalog)), View(command),
          Reader(Client, *Catalog, View) {
        Reader.SetOptions(Request.Options);
    }

    const TTableCommandRequest Request;
    const std::shared_ptr<const TObjectCatalog> Catalog;
    TSnmpClient Client;
    TWorkerView View;
    TTableReader Reader;

    std::mutex Lock;
    std::vector<TTableRow> Rows;
    std::vector<TTableColumn> Columns;
    std::optional<TTableProgress> Progress;
    std::optional<TTableOutcome> Outcome;
    bool Posted = false;
    std::chrono::steady_clock::time_point LastPost{};
};

void TTableCommand::TWorkerView::RowsAdded(std::span<const TTableRow> rows) {
    if (!Live) return;
    {
        const std::lock_guard lock(FCommand.FShared->Lock);
        auto& kept = FCommand.FShared->Rows;
        kept.insert(kept.end(), rows.begin(), rows.end());
        FCommand.FShared->Columns = Columns;
    }
    Leave(false);
}

void TTableCommand::TWorkerView::Progress(const TTableProgress& progress) {
    {
        const std::lock_guard lock(FCommand.FShared->Lock);
        FCommand.FShared->Progress = progress;
    }
    Leave(false);
}

void TTableCommand::TWorkerView::Leave(bool last) {
    TShared& shared = *FCommand.FShared;
    bool post = false;
    {
        const std::lock_guard lock(shared.Lock);
        const auto now = std::chrono::steady_clock::now();
        if ((last || now - shared.LastPost >= BatchInterval) && !shared.Posted) {
            shared.Posted = true;
            shared.LastPost = now;
            post = true;
        }
    }
    // The command outlives its worker, which is joined before it goes.
    if (post)
        QMetaObject::invokeMethod(
            &FCommand, [command = &FCommand] { command->TakeNews(); }, Qt::QueuedConnection);
}

TTableCommand::TTableCommand(TTableCommandRequest request,
                             std::shared_ptr<const TObjectCatalog> catalog, QObject* parent)
    : QObject(parent),
      FShared(std::make_unique<TShared>(*this, std::move(request), std::move(catalog))) {}

TTableCommand::~TTableCommand() {
    Stop();
    if (FWorker.joinable()) FWorker.join();
}

void TTableCommand::Start() {
    FWorker = std::thread([this] {
        TShared& shared = *FShared;
        const TTableCommandRequest& request = shared.Request;
        TTableOutcome outcome;
        try {
            if (request.Version == TSnmpVersion::V3)
                shared.Reader.Open(request.Credentials, request.Host);
            else
                shared.Reader.Open(request.Community, request.Host, request.Version);
            // The grid's columns are known once Run has set it up: the rows
            // handed on carry one cell per column of it.
            shared.View.Columns = request.Table.Columns;
            outcome.Answered = shared.Reader.Run(request.Table, outcome.Grid);
            outcome.Progress = shared.Reader.Progress();
            if (request.Beside && outcome.Progress.End == TQueryEnd::Listed) {
                shared.View.Live = false;
                TTableGrid beside;
                shared.Reader.Run(*request.Beside, beside);
                outcome.Grid = TTableGrid::Beside(outcome.Grid, beside);
                // The status tells of the grid shown, in the base table's name.
                const TTableProgress second = shared.Reader.Progress();
                outcome.Progress.End = second.End;
                outcome.Progress.Elapsed += second.Elapsed;
                outcome.Progress.Rows = outcome.Grid.Rows().size();
            }
        } catch (...) {
            // Shown by the window's failure handler, on its own thread.
            outcome.Failure = std::current_exception();
            outcome.Progress = shared.Reader.Progress();
        }
        {
            const std::lock_guard lock(shared.Lock);
            shared.Outcome = std::move(outcome);
        }
        shared.View.Leave(true);
    });
}

void TTableCommand::Stop() {
    FShared->Reader.RequestStop();
}

void TTableCommand::TakeNews() {
    if (FEnded) return;
    std::vector<TTableRow> rows;
    std::vector<TTableColumn> columns;
    std::optional<TTableProgress> progress;
    std::optional<TTableOutcome> outcome;
    {
        const std::lock_guard lock(FShared->Lock);
        rows.swap(FShared->Rows);
        columns = FShared->Columns;
        progress.swap(FShared->Progress);
        outcome.swap(FShared->Outcome);
        FShared->Posted = false;
    }
    if (!rows.empty()) emit RowsArrived(std::move(rows), std::move(columns));
    if (outcome) {
        FEnded = true;
        emit Ended(*outcome);
    } else if (progress) {
        emit ProgressChanged(*progress);
    }
}
