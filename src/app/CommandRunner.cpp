// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandRunner.h"

#include "snmp/SnmpClient.h"

#include <QMetaObject>
#include <mutex>
#include <optional>

// The driver's observer on the worker: it moves the rows out of the list the
// driver appends to and wakes the GUI thread when a batch is due.
class TRunningCommand::TWorkerView : public TQueryObserver {
public:
    explicit TWorkerView(TRunningCommand& command) : FCommand(command) {}

    void RowsAdded(const TResultRows&) override { Leave(false); }
    void Progress(const TQueryProgress& progress) override;
    // Hands what the worker has to the GUI thread; last: the worker is done.
    void Leave(bool last);

    TResultRows Rows; // the list the driver appends to

private:
    TRunningCommand& FCommand;
};

// What the worker and the GUI thread share. The driver lives as long as the
// command, so that Stop is safe at any time; the news waits under the lock.
struct TRunningCommand::TShared {
    TShared(TRunningCommand& command, const TCommandRequest& request,
            std::shared_ptr<const TObjectCatalog> catalog)
        : Request(request), Catalog(std::move(catalog)), View(command),
          Driver(Client, *Catalog, View) {
        Driver.SetOptions(request.Options);
    }

    const TCommandRequest Request;
    const std::shared_ptr<const TObjectCatalog> Catalog;
    TSnmpClient Client;
    TWorkerView View;
    TQueryDriver Driver;

    std::mutex Lock;
    TResultRows Rows;                       // rows not yet taken
    std::optional<TQueryProgress> Progress; // the newest progress not yet taken
    std::optional<TCommandOutcome> Outcome; // set once, when the worker is done
    bool Posted = false;                    // a call to TakeNews is on its way
    std::chrono::steady_clock::time_point LastPost{};
};

void TRunningCommand::TWorkerView::Progress(const TQueryProgress& progress) {
    {
        const std::lock_guard lock(FCommand.FShared->Lock);
        FCommand.FShared->Progress = progress;
    }
    Leave(false);
}

void TRunningCommand::TWorkerView::Leave(bool last) {
    TShared& shared = *FCommand.FShared;
    bool post = false;
    {
        const std::lock_guard lock(shared.Lock);
        if (!Rows.empty()) {
            shared.Rows.Append(std::move(Rows));
            Rows.clear();
        }
        const auto now = std::chrono::steady_clock::now();
        const bool due =
            last || shared.Rows.size() >= BatchRows || now - shared.LastPost >= BatchInterval;
        if (due && !shared.Posted) {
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
        {
            const std::lock_guard lock(shared.Lock);
            shared.Outcome = std::move(outcome);
        }
        shared.View.Leave(true);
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
    TResultRows rows;
    std::optional<TQueryProgress> progress;
    std::optional<TCommandOutcome> outcome;
    {
        const std::lock_guard lock(FShared->Lock);
        rows.swap(FShared->Rows);
        progress.swap(FShared->Progress);
        outcome.swap(FShared->Outcome);
        FShared->Posted = false;
    }
    if (!rows.empty()) emit RowsArrived(std::move(rows));
    if (outcome) {
        FEnded = true;
        emit Ended(*outcome);
    } else if (progress) {
        emit ProgressChanged(*progress);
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
