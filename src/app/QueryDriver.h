// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Get and Walk for one command, without a window: the exchanges with the
// agent, the Walk's end tests, the rows each reply gives, how far the command
// got and how it ended. The window fills in what the user typed, shows the
// rows and the status texts and keeps the histories; everything between the
// first request and the last reply happens here.
//
//   TQueryDriver driver(client, catalog, observer);
//   driver.Open(community, host);                 // the socket opens
//   driver.Open(credentials, host);               // or as a version 3 user
//   driver.SetOptions(options);                   // the wait, retries, bulk size
//   const bool answered = driver.Run(TQueryCommand::Walk, oid, rows);
//   // the socket closes when driver goes, whether Run returned or threw

#include "app/BulkSize.h"
#include "core/ResultRow.h"
#include "snmp/SnmpV3Session.h"
#include "snmp/SnmpVersion.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class TObjectCatalog;
class TQueryLink;
class TSnmpClient;
class TSnmpMessage;

enum class TQueryCommand { Get, Walk };

// The OID a command asks for from the text of the OID box: a dotted OID or a
// name of the catalog, optionally followed by arcs. A Walk of the empty text
// (or ".0") asks for the whole agent and gets the empty OID. Any other text
// that names no OID raises Exception 'Unknown object name "text".'.
std::string RequestedOID(TQueryCommand command, std::string_view text,
                         const TObjectCatalog& catalog);

// Where a command stands; once it has ended, why it ended.
enum class TQueryEnd {
    Running,
    Listed,       // a Get answered, a Walk at the end of its subtree or of the agent
    Stopped,      // the user stopped it
    NoAnswer,     // the last request got no reply within the wait
    PortClosed,   // the agent's host reported its port unreachable
    EmptyReply,   // the agent answered with an empty datagram
    CannotAsk,    // a Walk met an OID it cannot ask for
    ErrorStatus,  // the agent answered the last request with an error status
    NothingUnder, // a Walk whose first reply lies outside the subtree
    Failed,       // a failure ended it; the window shows it in a box
};

struct TQueryProgress {
    TQueryCommand Command = TQueryCommand::Get;
    std::string Host;
    std::string Oid; // what a Get asks for; the subtree of a Walk
    size_t Objects = 0;
    std::chrono::steady_clock::duration Elapsed{};
    TQueryEnd End = TQueryEnd::Running;
    int32_t TimeoutMs = 0;   // the wait for each reply
    int32_t ErrorStatus = 0; // for ErrorStatus: the agent's error-status,
    int32_t ErrorIndex = 0;  // its error-index
    std::string ErrorOid;    // and the OID the error is about
    // For a Get answered with an exception of version 2c (noSuchObject,
    // noSuchInstance, endOfMibView), its tag and the OID it is about; for a
    // Walk that met endOfMibView before listing anything, that tag.
    int32_t ExceptionTag = 0;
    std::string ExceptionOid;
    // For a Walk the agent ended by returning an OID inside the subtree that
    // does not come after the one asked for: that OID.
    std::string NotForwardOid;
    // For PortClosed and EmptyReply: the address and port the request went to.
    std::string PeerAddress;
    int32_t PeerPort = 0;
    // For CannotAsk: the OID the agent returned.
    std::string UnaskableOid;
    // For Failed: what the window's box says too, when it is the agent's
    // word (a version 3 Report); empty for other failures.
    std::string FailureText;
    // The security level of a version 3 command: an authPriv request that
    // gets no answer may have been dropped for a wrong privacy key.
    std::optional<TSecurityLevel> SecurityLevel;
    // For a bulk Walk whose count was lowered (tooBig, a timeout): the count
    // it asks for since; 0 otherwise.
    int32_t BulkLoweredTo = 0;
};

// How a command asks; the window fills it from its Query Options.
struct TQueryOptions {
    int32_t TimeoutMs = 5000; // the wait for each reply, 1 to 60 s
    int32_t Retries = 0;      // how often a request without answer is sent again, 0 to 5
    // The objects each GetBulkRequest of a Walk asks for: TBulkSize::Automatic
    // or a fixed 1 to 500.
    int32_t BulkSize = TBulkSize::Automatic;
};

// Raises EInvalidHost for a host text that names no agent (a bad port, an
// unclosed bracket), so that a command can be refused before it sends.
void CheckHostText(const std::string& host);

// The status bar's text for a command running or ended, for example
// "Walking 1.3.6.1.2.1 on 127.0.0.1: 4,211 objects, 2.1 s" or
// "No answer from 127.0.0.1 within 5 s: no agent there, or it does not take
// this community".
std::string StatusText(const TQueryProgress& progress);

// What a command reports while it runs. Every hook is called on the thread
// that runs the command.
class TQueryObserver {
public:
    virtual ~TQueryObserver();
    // A reply's rows were appended to the rows Run was given.
    virtual void RowsAdded(const TResultRows& rows);
    // Called at least every ProgressInterval while the command runs, between
    // requests and while a reply is awaited, whatever the speed of the agent.
    virtual void Progress(const TQueryProgress& progress);
    // Called once when the command ends, also when a failure ends it (before
    // the failure goes on to the caller).
    virtual void Finished(const TQueryProgress& progress);
};

// One version 3 exchange of the client's query through the run's shared
// session, whose engines and keys every command learns once; the credentials
// are the session's for this exchange alone. As TSnmpV3Session::Exchange,
// with the client's MissingReply set as its ExchangeQuery sets it.
bool ExchangeSharedV3(TSnmpClient& client, const TUsmCredentials& credentials,
                      const std::string& hostText);

class TQueryDriver {
public:
    static constexpr std::chrono::milliseconds ProgressInterval{25};
    // How many objects each GetBulkRequest of a Walk asks for at first (see
    // TBulkSize for how it follows the agent).
    static constexpr int32_t BulkRepetitions = TBulkSize::First;

    TQueryDriver(TSnmpClient& client, const TObjectCatalog& catalog, TQueryObserver& observer);
    // Closes the client's socket.
    ~TQueryDriver();
    TQueryDriver(const TQueryDriver&) = delete;
    TQueryDriver& operator=(const TQueryDriver&) = delete;

    // Takes the community, the host and the version, opens the socket and
    // readies the query for the agent's port.
    void Open(const std::string& community, const std::string& host,
              TSnmpVersion version = TSnmpVersion::V1);
    // Version 3: the user's credentials are copied for the command, and their
    // passphrases wiped when the driver goes. The engines and keys learnt are
    // kept for the program's run, shared by every command.
    void Open(const TUsmCredentials& credentials, const std::string& host);

    // Takes the wait, the retries and the bulk size; without it the client's
    // wait, no retries and the automatic bulk size hold.
    void SetOptions(const TQueryOptions& options);

    // Runs the command from the OID text, appending a row for every binding
    // listed; true when at least one exchange was answered. A failure ends the
    // command at once and leaves the rows built so far in rows.
    bool Run(TQueryCommand command, const std::string& oid, TResultRows& rows);

    // Ends the running command as soon as it can: a wait in progress ends at
    // once, no further request is sent. Safe from the observer's hooks and
    // from any thread.
    void RequestStop();

    // The command's state; after Run, how it ended.
    const TQueryProgress& Progress() const { return FProgress; }

    // The subtree a Walk from this OID text lists: the text with one trailing
    // ".0" dropped; the empty text for the whole agent.
    static std::string WalkBase(const std::string& oid);

private:
    // Resolves the host once for the whole command, on a thread of its own so
    // that a stop ends the wait at once; false when stopped.
    bool ResolveHostOnce();
    bool RunGet();
    bool RunWalk();
    bool RunBulkWalk();
    // Takes the reply's bindings up to the Walk's end for the rows to build;
    // false once it ended.
    bool TakeBulkReply(std::string& asked);
    void EndAtNoSuchName();
    // False, with the reason in FProgress, when a request cannot carry oid.
    bool CanAskFor(const std::string& oid);
    // One request and its reply over the link: false when there is no reply
    // to list, with the reason in FProgress.
    bool Exchange();
    void Finish(TQueryEnd end);
    // Fill the query that was reset: one binding for oid.
    void AskFor(const std::string& oid, int32_t pduTag);
    void AskForBulk(const std::string& oid, int32_t repetitions);
    void AddRows(const TSnmpMessage& reply);
    // The reply taken last becomes rows: while the agent works on the next
    // request, or once the Walk is over.
    void TakeForRows();
    void BuildTakenRows();

    TSnmpClient& FClient;
    const TObjectCatalog& FCatalog;
    TQueryObserver& FObserver;
    // The socket, the version, the options, the retries and the stop.
    std::unique_ptr<TQueryLink> FLink;
    std::optional<TBulkSize> FBulk;                  // while a bulk Walk runs
    TResultRows* FRows = nullptr;                    // while Run runs
    std::unique_ptr<TSnmpMessage> FTaken;            // the reply taken last
    bool FRowsToBuild = false;                       // its rows are still to build
    TQueryProgress FProgress;
};
