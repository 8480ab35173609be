// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/TableCommand.h"

#include "app/WorkerNews.h"
#include "snmp/SnmpClient.h"

#include <functional>

namespace {

// What waits for the GUI thread.
struct TTableNews {
    std::vector<TTableRow> Rows;
    std::vector<TTableColumn> Columns;
    std::optional<TTableProgress> Progress;
    std::optional<TTableOutcome> Outcome;
};

} // namespace

// The reader's observer on the worker: it copies the final rows out and wakes
// the GUI thread when a batch is due.
class TTableCommand::TWorkerView : public TTableObserver {
public:
    explicit TWorkerView(TTableCommand& command) : FCommand(command) {}

    void RowsAdded(std::span<const TTableRow> rows) override;
    void Progress(const TTableProgress& progress) override;
    // Hands the change of the news to the GUI thread; last: the worker is done.
    void Leave(bool last, const std::function<void(TTableNews&)>& change);

    bool Live = true; // rows of the base table are handed on as they come
    std::vector<TTableColumn> Columns;

private:
    TTableCommand& FCommand;
};

struct TTableCommand::TShared {
    TShared(TTableCommand& command, TTableCommandRequest request,
            std::shared_ptr<const TObjectCatalog> catalog)
        : Request(std::move(request)), Catalog(std::move(catalog)), View(command),
          Reader(Client, *Catalog, View),
          News(command, BatchInterval, [&command] { command.TakeNews(); }) {
        Reader.SetOptions(Request.Options);
    }

    const TTableCommandRequest Request;
    const std::shared_ptr<const TObjectCatalog> Catalog;
    TSnmpClient Client;
    TWorkerView View;
    TTableReader Reader;
    TWorkerNews<TTableNews> News;
};

void TTableCommand::TWorkerView::RowsAdded(std::span<const TTableRow> rows) {
    if (!Live) return;
    Leave(false, [&](TTableNews& news) {
        news.Rows.insert(news.Rows.end(), rows.begin(), rows.end());
        news.Columns = Columns;
    });
}

void TTableCommand::TWorkerView::Progress(const TTableProgress& progress) {
    Leave(false, [&](TTableNews& news) { news.Progress = progress; });
}

void TTableCommand::TWorkerView::Leave(bool last, const std::function<void(TTableNews&)>& change) {
    FCommand.FShared->News.Put(
        [&](TTableNews& news) {
            change(news);
            return false;
        },
        last);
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
        shared.View.Leave(true, [&](TTableNews& news) { news.Outcome = std::move(outcome); });
    });
}

void TTableCommand::Stop() {
    FShared->Reader.RequestStop();
}

void TTableCommand::TakeNews() {
    if (FEnded) return;
    TTableNews news = FShared->News.Take();
    if (!news.Rows.empty()) emit RowsArrived(std::move(news.Rows), std::move(news.Columns));
    if (news.Outcome) {
        FEnded = true;
        emit Ended(*news.Outcome);
    } else if (news.Progress) {
        emit ProgressChanged(*news.Progress);
    }
}
