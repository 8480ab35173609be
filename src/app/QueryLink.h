// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One command's line to its agent, shared by the Walk's driver and the Table
// View's reader: the socket opened for the host, the version and the
// credentials; one request and its reply, asked again after silence as the
// Query Options say (a bulk request first with half its count); the progress
// ticks and the stop.
//
//   TQueryLink link(client, [](auto elapsed) { report(elapsed); },
//                   [] { build the rows of the reply before; });
//   link.Open(community, host, TSnmpVersion::V2c);
//   link.SetOptions(options);
//   link.Begin();
//   fill *client.QueryMessage;
//   if (!link.Exchange(&bulkSize)) show(link.Missing());

#include "app/QueryDriver.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

// Why an exchange gave no reply to list.
struct TMissingAnswer {
    TQueryEnd End = TQueryEnd::Running; // Stopped, NoAnswer, PortClosed, EmptyReply, ErrorStatus
    int32_t ErrorStatus = 0;
    int32_t ErrorIndex = 0;
    std::string ErrorOid;    // what the error is about
    std::string PeerAddress; // for PortClosed and EmptyReply
    int32_t PeerPort = 0;
};

class TQueryLink {
public:
    using TProgressHook = std::function<void(std::chrono::steady_clock::duration elapsed)>;

    // progress: called at least every TQueryDriver::ProgressInterval while
    // the command runs; agentWorks: right after each request went out, for
    // the work on the reply before (idempotent: it may be called again).
    TQueryLink(TSnmpClient& client, TProgressHook progress, std::function<void()> agentWorks);
    ~TQueryLink(); // closes the client's socket
    TQueryLink(const TQueryLink&) = delete;
    TQueryLink& operator=(const TQueryLink&) = delete;

    void Open(const std::string& community, const std::string& host, TSnmpVersion version);
    // Version 3: the credentials are copied, their passphrases wiped when
    // the link goes.
    void Open(const TUsmCredentials& credentials, const std::string& host);
    // The wait, the retries and the bulk size, clamped to their ranges.
    void SetOptions(const TQueryOptions& options);

    TSnmpVersion Version() const { return FVersion; }
    const TUsmCredentials& Credentials() const { return FCredentials; }
    bool IsBulk() const;
    const TQueryOptions& Options() const { return FOptions; }

    // The command starts now: its elapsed time counts from here.
    void Begin();
    std::chrono::steady_clock::duration Elapsed() const;

    // The client's query and its reply; after silence a bulk request asks
    // again with bulk's count halved down to 1, then the retries count.
    // False when there is no reply to list, with the reason in Missing().
    bool Exchange(TBulkSize* bulk);
    const TMissingAnswer& Missing() const { return FMissing; }
    // The last reply came within half the wait, and twice its size would
    // still fit the receive buffer: what lets a bulk size grow.
    bool RoomToGrow(const TSnmpMessage& reply) const;

    // Reports progress when it is due; false once a stop was asked for.
    bool Tick();
    // Safe from the hooks and from any thread: the wait in progress ends.
    void RequestStop() { FStopRequested = true; }

private:
    bool ExchangeOnce();

    TSnmpClient& FClient;
    TProgressHook FProgress;
    std::function<void()> FAgentWorks;
    TSnmpVersion FVersion = TSnmpVersion::V1;
    std::string FHostText; // as opened: version 3 learns each agent by it
    TUsmCredentials FCredentials;
    TQueryOptions FOptions;
    TMissingAnswer FMissing;
    std::atomic<bool> FStopRequested{false};
    std::chrono::steady_clock::duration FLastWait{};
    std::chrono::steady_clock::time_point FStart;
    std::chrono::steady_clock::time_point FLastReport;
};
