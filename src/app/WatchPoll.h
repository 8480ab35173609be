// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The poller of one watched agent: each cycle reads every object with
// sysUpTime.0, and each object's discontinuity and speed objects, in as few
// GetRequests as the agent takes, and hands back a point per object. Plain
// C++ over its own TSnmpClient, so it runs beside any Get or Walk.
//
//   TWatchPoller poller(list);          // host, community, version, objects
//   poller.Open();
//   TWatchCycle cycle = poller.Poll();  // blocks for at most the waits of its requests

#include "app/WatchSeries.h"

#include <atomic>
#include <memory>

class TSnmpClient;

class TWatchPoller {
public:
    static constexpr const char* SysUpTimeOid = "1.3.6.1.2.1.1.3.0";

    explicit TWatchPoller(const TWatchList& list);
    ~TWatchPoller();
    TWatchPoller(const TWatchPoller&) = delete;
    TWatchPoller& operator=(const TWatchPoller&) = delete;

    // The agent's port (161 unless a test's agent listens elsewhere) and the
    // wait for each reply, in milliseconds.
    void SetPort(int32_t port);
    void SetTimeout(int32_t milliseconds);
    void Open();

    void AddObject(const TWatchObject& object);
    size_t Objects() const { return FObjects.size(); }

    TWatchCycle Poll();

    // Ends a wait in progress at once (the cycle's remaining objects are
    // gaps); safe from any thread.
    void RequestStop() { FStopRequested = true; }

    // The most objects one request has carried and been answered; 0 until a
    // tooBig taught a limit.
    size_t ObjectsPerRequest() const { return FGoodChunk; }

private:
    enum class TExchange { Answered, TooBig, NoSuchName, NoAnswer };

    TWatchList FList;
    std::vector<TWatchObject> FObjects;
    std::vector<TWatchTracker> FTrackers;
    std::unique_ptr<TSnmpClient> FClient;
    int32_t FPort = 161;
    std::atomic<bool> FStopRequested{false};
    // What the agent taught about request sizes, in objects: FGoodChunk was
    // answered, FBadChunk drew tooBig (0: none has).
    size_t FGoodChunk = 0;
    size_t FBadChunk = 0;

    size_t NextChunk(size_t remaining) const;
    // One request for the chunk's objects, their points written to points.
    // dropped gets the objects that are done for this cycle.
    TExchange Exchange(const std::vector<size_t>& chunk, std::vector<size_t>& dropped,
                       std::vector<TWatchPoint>& points);
};
