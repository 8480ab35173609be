// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads a table for a Table View window off the GUI thread, as the command
// runner runs Get and Walk: a worker thread with a client and a reader of its
// own, and news (rows, progress, the outcome) waiting under a lock until the
// GUI thread takes it, at most every BatchInterval.
//
//   auto* read = new TTableCommand(request, catalog, parent);
//   connect(read, &TTableCommand::RowsArrived, ...);
//   connect(read, &TTableCommand::Ended, ...);  // the whole grid
//   read->Start();  read->Stop();               // any time

#include "app/TableRead.h"
#include "mib/ObjectCatalog.h"

#include <QObject>
#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

struct TTableCommandRequest {
    TTableRequest Table;
    // A table read after it and shown beside it, matched by index.
    std::optional<TTableRequest> Beside;
    std::string Community;
    std::string Host;
    TSnmpVersion Version = TSnmpVersion::V1;
    // Version 3's user in place of the community; kept for Refresh, its
    // passphrases wiped when the request goes.
    TUsmCredentials Credentials;
    // The wait, the retries and the bulk size, from the Query Options.
    TQueryOptions Options;
};

struct TTableOutcome {
    TTableProgress Progress;
    TTableGrid Grid; // what was read, the beside table's columns included
    bool Answered = false;
    std::exception_ptr Failure;
};

class TTableCommand : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds BatchInterval{50};

    TTableCommand(TTableCommandRequest request, std::shared_ptr<const TObjectCatalog> catalog,
                  QObject* parent = nullptr);
    // Stops the read and waits for its worker; nothing more is signalled.
    ~TTableCommand() override;

    void Start();
    // Ends the read as soon as it can; Ended follows.
    void Stop();
    bool HasEnded() const { return FEnded; }

signals:
    // The base table's rows, in index order, as they are final.
    void RowsArrived(std::vector<TTableRow> rows, std::vector<TTableColumn> columns);
    void ProgressChanged(const TTableProgress& progress);
    void Ended(const TTableOutcome& outcome);

private:
    struct TShared;
    class TWorkerView;
    void TakeNews();

    std::unique_ptr<TShared> FShared;
    std::thread FWorker;
    bool FEnded = false;
};
