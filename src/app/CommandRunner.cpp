// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandRunner.h"

#include "app/WorkerNews.h"
#include "snmp/SnmpClient.h"

#include <functional>
#include <optional>

namespace {

// What waits for the GUI thread.
struct TCommandNews {
    TResultRows Rows;                       // rows not yet taken
    std::optional<TQueryProgress> Progress; // the newest progress not yet taken
    std::optional<TCommandOutcome> Outcome; // set once, when the worker is done
};

} // namespace

// The driver's observer on the worker: it moves the rows out of the list the
// driver appends to and wakes the GUI thread when a batch is due.
class TRunningCommand::TWorkerView : public TQueryObserver {
public:
    explicit TWorkerView(TRunningCommand& command) : FCommand(command) {}

    void RowsAdded(const TResultRows&) override { Leave(false); }
    void Progress(const TQueryProgress& progress) override;
    // Hands the rows the worker has to the GUI thread, with whatever more
    // changes the news; last: the worker is done.
    void Leave(bool last, const std::function<void(TCommandNews&)>& more = {});

    TResultRows Rows; // the list the driver appends to

private:
    TRunningCommand& FCommand;
};

// What the worker and the GUI thread share. The driver lives as long as the
// command, so that Stop is safe at any time; the news waits in News.
struct TRunningCommand::TShared {
    TShared(TRunningCommand& command, const TCommandRequest& request,
            std::shared_ptr<const TObjectCatalog> catalog)
        : Request(request), Catalog(std::move(catalog)), View(command),
          Driver(Client, *Catalog, View),
          News(command, BatchInterval, [&command] { command.TakeNews(); }) {
        Driver.SetOptions(request.Options);
    }

    const TCommandRequest Request;
    const std::shared_ptr<const TObjectCatalog> Catalog;
    TSnmpClient Client;
    TWorkerView View;
    TQueryDriver Driver;
    TWorkerNews<TCommandNews> News;
};

void TRunningCommand::TWorkerView::Progress(const TQueryProgress& progress) {
    Leave(false, [&](TCommandNews& news) { news.Progress = progress; });
}

void TRunningCommand::TWorkerView::Leave(bool last,
                                         const std::function<void(TCommandNews&)>& more) {
    FCommand.FShared->News.Put(
        [&](TCommandNews& news) {
            if (!Rows.empty()) {
                news.Rows.Append(std::move(Rows));
                Rows.clear();
            }
            if (more) more(news);
            return news.Rows.size() >= BatchRows;
        },
        last);
}

TRunningCommand::TRunningCommand(const TCommandRequest& request,
                                 std::shared_ptr<const TObjectCatalog> catalog, QObject* parent)
    : QObject(parent), FShared(std::make_unique<TShared>(*this, request, std::move(catalog))) {}

TRunningCommand::~TRunningCommand() {
    Stop();
    if (FWorker.joinable()) FWorker.join();
}

void TRunningCommand::Begin() {
    FWorker = std::thread([this] {
        TShared& shared = *FShared;
        TCommandOutcome outcome;
        try {
            if (shared.Request.Version == TSnmpVersion::V3)
                shared.Driver.Open(shared.Request.Credentials, shared.Request.Host);
            else
                shared.Driver.Open(shared.Request.Community, shared.Request.Host,
                                   shared.Request.Version);
            outcome.Answered =
                shared.Driver.Run(shared.Request.Command, shared.Request.Oid, shared.View.Rows);
        } catch (...) {
            // Shown by the window's one failure handler, on its own thread.
            outcome.Failure = std::current_exception();
        }
        outcome.Progress = shared.Driver.Progress();
        shared.View.Leave(true, [&](TCommandNews& news) { news.Outcome = std::move(outcome); });
    });
}

void TRunningCommand::Stop() {
    FShared->Driver.RequestStop();
}

void TRunningCommand::StopAndWait() {
    Stop();
    if (FWorker.joinable()) FWorker.join();
    TakeNews();
}

void TRunningCommand::TakeNews() {
    if (FEnded) return;
    TCommandNews news = FShared->News.Take();
    if (!news.Rows.empty()) emit RowsArrived(std::move(news.Rows));
    if (news.Outcome) {
        FEnded = true;
        emit Ended(*news.Outcome);
    } else if (news.Progress) {
        emit ProgressChanged(*news.Progress);
    }
}

TCommandRunner::TCommandRunner(QObject* parent) : QObject(parent) {}

TCommandRunner::~TCommandRunner() {
    // Every command still here stops before its worker is joined, so that
    // none waits on the one before.
    for (TRunningCommand* command : findChildren<TRunningCommand*>(Qt::FindDirectChildrenOnly))
        command->Stop();
}

TRunningCommand* TCommandRunner::Start(const TCommandRequest& request,
                                       std::shared_ptr<const TObjectCatalog> catalog) {
    auto* command = new TRunningCommand(request, std::move(catalog), this);
    command->Begin();
    return command;
}
