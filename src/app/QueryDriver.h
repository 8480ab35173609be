#pragma once
// Get and Walk for one command, without a window: the exchanges with the
// agent, the Walk's end tests and the rows each reply gives. The window fills
// in what the user typed, shows the rows and keeps the histories; everything
// between the first request and the last reply happens here.
//
//   TQueryDriver driver(client, oidList, observer);
//   driver.Open(community, host);                 // the socket opens
//   const bool answered = driver.Run(TQueryCommand::Walk, oid, rows);
//   // the socket closes when driver goes, whether Run returned or threw

#include "core/ResultRow.h"

#include <string>

class TOIDList;
class TSnmpClient;

enum class TQueryCommand { Get, Walk };

// What a command reports while it runs. Every hook is called on the thread
// that runs the command.
class TQueryObserver {
public:
    virtual ~TQueryObserver();
    // A reply's rows were appended; rows holds every row of the command so far.
    virtual void RowsAdded(const TResultRows& rows);
    // Called now and then while a request waits for the agent's reply.
    virtual void Waiting();
};

class TQueryDriver {
public:
    TQueryDriver(TSnmpClient& client, const TOIDList& oidList, TQueryObserver& observer);
    // Closes the client's socket.
    ~TQueryDriver();
    TQueryDriver(const TQueryDriver&) = delete;
    TQueryDriver& operator=(const TQueryDriver&) = delete;

    // Takes the community and the host, opens the socket and readies the
    // query for the agent's port.
    void Open(const std::string& community, const std::string& host);

    // Runs the command from the OID text, appending a row for every binding
    // listed; true when at least one exchange was answered. A failure ends the
    // command at once and leaves the rows built so far in rows.
    bool Run(TQueryCommand command, const std::string& oid, TResultRows& rows);

    // The subtree a Walk from this OID text lists: the text with one trailing
    // ".0" dropped.
    static std::string WalkBase(const std::string& oid);

private:
    void AskFor(const std::string& oid, int32_t pduTag);
    void AddRows(TResultRows& rows);

    TSnmpClient& FClient;
    const TOIDList& FOIDList;
    TQueryObserver& FObserver;
};
