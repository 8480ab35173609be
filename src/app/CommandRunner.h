// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs Get and Walk off the GUI thread. Each command has a worker thread, an
// SNMP client and a driver of its own, and reads only what cannot change
// under it: the texts typed, copied when it starts, and a snapshot of the OID
// list shared with whoever else holds it. What the worker learns (rows,
// progress, the outcome, a failure) waits in the command until the GUI thread
// takes it, at most every BatchInterval or BatchRows rows, so that a fast
// agent cannot flood the event queue.
//
//   auto* command = runner.Start(request, oidList);
//   connect(command, &TRunningCommand::RowsArrived, ...);   // on the GUI thread
//   connect(command, &TRunningCommand::Ended, ...);
//   command->Stop();                                        // any time

#include "app/QueryDriver.h"
#include "core/ResultRow.h"
#include "mib/ObjectCatalog.h"

#include <QObject>
#include <chrono>
#include <exception>
#include <memory>
#include <string>
#include <thread>

// What the user asked for, copied from the window when the command starts.
struct TCommandRequest {
    TQueryCommand Command = TQueryCommand::Get;
    std::string Community;
    std::string Host;
    std::string Oid;
    TSnmpVersion Version = TSnmpVersion::V1;
    // Version 3's user in place of the community; its passphrases are wiped
    // when the request goes.
    TUsmCredentials Credentials;
    // The wait, the retries and the bulk size, from the Query Options.
    TQueryOptions Options;
};

// How a command ended, as the GUI thread sees it.
struct TCommandOutcome {
    TQueryProgress Progress;
    bool Answered = false;     // at least one exchange was answered
    std::exception_ptr Failure; // what the worker threw, if anything
};

class TRunningCommand : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds BatchInterval{50};
    static constexpr size_t BatchRows = 4096;

    // Stops the command and waits for its worker; nothing more is signalled.
    ~TRunningCommand() override;

    // Ends the command as soon as it can; Ended follows.
    void Stop();
    // Stops the command, waits for its worker and signals what it left, Ended
    // included, before returning.
    void StopAndWait();
    bool HasEnded() const { return FEnded; }

signals:
    void RowsArrived(TResultRows rows);
    void ProgressChanged(const TQueryProgress& progress);
    void Ended(const TCommandOutcome& outcome);

private:
    friend class TCommandRunner;
    struct TShared;
    class TWorkerView;

    TRunningCommand(const TCommandRequest& request, std::shared_ptr<const TObjectCatalog> catalog,
                    QObject* parent);
    void Begin();
    // The GUI thread's side: signals what the worker left since the last time.
    void TakeNews();

    std::unique_ptr<TShared> FShared;
    std::thread FWorker;
    bool FEnded = false;
};

class TCommandRunner : public QObject {
    Q_OBJECT

public:
    explicit TCommandRunner(QObject* parent = nullptr);
    ~TCommandRunner() override;

    // Starts a command on a worker of its own. The command is a child of the
    // runner until its receiver deletes it (deleteLater after Ended).
    TRunningCommand* Start(const TCommandRequest& request,
                           std::shared_ptr<const TObjectCatalog> catalog);
};
