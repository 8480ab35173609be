// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a Watch knows of each watched object: how one reading follows the
// last (a counter's change and rate in the agent's own seconds, a wrap, a
// discontinuity, a gap), and the last hour of points kept for the graph and
// the CSV export. Plain C++, no Qt: the poller runs it on its own thread.

#include "io/WatchList.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>


bool IsCounterType(int32_t type);

// A decimal the codec wrote for an unsigned value; false for anything else.
bool ReadUnsignedText(const std::string& text, uint64_t& value);

// What one poll read for one object.
struct TWatchReading {
    bool Answered = false;  // false: the request timed out or the agent had no value
    uint32_t UpTimeTicks = 0; // sysUpTime.0 from the same request
    int32_t Type = 0;         // the tag the agent sent
    std::string Value;        // its text as the codec gives it
    std::optional<std::string> Discontinuity; // the discontinuity object's text
    std::optional<double> SpeedBitsPerSecond;
};

enum class TWatchPointState : uint8_t {
    Value,         // drawn
    Gap,           // no reading: the line breaks
    Discontinuity, // a reset: the line breaks, marked
    Pending,       // a counter's first reading, or one in the same centisecond: no rate yet
};

// The outcome of one reading for one object.
struct TWatchPoint {
    TWatchPointState State = TWatchPointState::Gap;
    std::string Value;    // the value read (empty for a gap)
    double Plotted = 0;   // a counter's rate per second, or the value itself
    uint64_t Change = 0;  // a counter's change since the last reading
    bool Wrapped = false; // the change went past the counter's top
    bool HasRate = false; // Change, Seconds and Plotted are a counter's
    double Seconds = 0;   // the agent's seconds since the last reading
};

// Follows one object from reading to reading.
class TWatchTracker {
public:
    explicit TWatchTracker(int32_t type) : FType(type) {}
    TWatchPoint Take(const TWatchReading& reading);

private:
    int32_t FType;
    bool FHasBase = false;
    uint64_t FCounter = 0;
    uint32_t FUpTime = 0;
    std::optional<std::string> FDiscontinuity;

    TWatchPoint TakeCounter(const TWatchReading& reading, uint64_t value);
    void SetBase(const TWatchReading& reading, uint64_t value);
};

using TWatchClock = std::chrono::system_clock;

// One poll of one agent: when it was read and a point for every object, in
// the order of the watch list.
struct TWatchCycle {
    TWatchClock::time_point Time;
    std::vector<TWatchPoint> Points;
    size_t Requests = 0; // requests sent for it, answered or not
    std::string Error;   // a failure that ended the cycle early (socket, host name)
};

// The last hour of cycles, in rings sized for the interval: one time per
// cycle and, per object, a double and a state octet per sample.
class TWatchHistory {
public:
    explicit TWatchHistory(size_t objects = 0, int32_t intervalSeconds = WatchIntervalDefault);

    // Keeps the newest samples that still fit.
    void SetInterval(int32_t intervalSeconds);
    // A new column, a gap in every cycle kept so far.
    void AddObject();
    void Append(const TWatchCycle& cycle);

    size_t Objects() const { return FValues.size(); }
    size_t Size() const { return FSize; }
    size_t Capacity() const { return FTimes.size(); }
    // Sample i, oldest first.
    TWatchClock::time_point Time(size_t i) const;
    double Value(size_t object, size_t i) const;
    TWatchPointState State(size_t object, size_t i) const;

    // Octets one sample of one object costs, its share of the time included.
    double BytesPerSample() const;

    // One line per cycle: an ISO 8601 time stamp (UTC), then one column per
    // object with its plotted value, empty for a gap or a discontinuity. The
    // header names the objects.
    std::string Csv(const std::vector<std::string>& names) const;

private:
    std::vector<int64_t> FTimes; // milliseconds since the epoch
    std::vector<std::vector<double>> FValues;
    std::vector<std::vector<TWatchPointState>> FStates;
    size_t FStart = 0;
    size_t FSize = 0;

    size_t Slot(size_t i) const { return (FStart + i) % FTimes.size(); }
    static size_t CapacityFor(int32_t intervalSeconds);
};

// "2024-05-01T12:00:05Z", with milliseconds when they are not zero.
std::string IsoTimeStamp(TWatchClock::time_point time);
