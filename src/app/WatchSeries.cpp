// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/WatchSeries.h"

#include "core/BerTypes.h"
#include "io/Delimited.h"

#include <charconv>
#include <cstdio>
#include <ctime>

namespace {

// Turns successive readings of an object into points to plot, and keeps about the last hour of
// them. TWatchTracker passes plain numbers through and turns counters into rates per second
// against a stored base reading, so readings must be given to it in the order they were taken.
// TWatchHistory puts each cycle's points into one slot of a ring shared by the times, values and
// states of all objects, and writes the ring out as CSV, oldest first.
bool ReadSigned(const std::string& text, int64_t& value) {
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && at == end && !text.empty();
}

// A plotted number as the CSV writes it: whole numbers exactly, others to
// the precision a double holds.
std::string NumberText(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

} // namespace

// The whole text must be a number that fits 64 bits. Use value only after true: with trailing text
// it already holds the leading digits.
bool ReadUnsignedText(const std::string& text, uint64_t& value) {
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && at == end && !text.empty();
}

bool IsCounterType(int32_t type) {
    return type == TagCounter || type == TagCounter64;
}

TWatchPoint TWatchTracker::Take(const TWatchReading& reading) {
    TWatchPoint point;
    if (!reading.Answered || IsExceptionTag(reading.Type)) return point; // a gap
    point.Value = reading.Value;
    if (IsCounterType(FType)) {
        uint64_t value = 0;
        // A counter of another type or past its width is no reading of it.
        if (reading.Type != FType || !ReadUnsignedText(reading.Value, value) ||
            (FType == TagCounter && value > UINT32_MAX)) {
            // The text is cleared along with the return, so the point is a plain gap; the base
            // stays untouched for the next good reading.
            point.Value.clear();
            return point;
        }
        return TakeCounter(reading, value);
    }
    // Types other than counters are read as signed, since an Integer may be negative.
    int64_t number = 0;
    if (!ReadSigned(reading.Value, number)) {
        point.Value.clear();
        return point;
    }
    point.State = TWatchPointState::Value;
    point.Plotted = static_cast<double>(number);
    return point;
}

// These fields describe one and the same reading and must change together, or a later change would
// be divided by the wrong time.
void TWatchTracker::SetBase(const TWatchReading& reading, uint64_t value) {
    FHasBase = true;
    FCounter = value;
    FUpTime = reading.UpTimeTicks;
    FDiscontinuity = reading.Discontinuity;
}

TWatchPoint TWatchTracker::TakeCounter(const TWatchReading& reading, uint64_t value) {
    TWatchPoint point;
    point.Value = reading.Value;
    // One reading gives no rate; it only becomes the base that the next is measured from.
    if (!FHasBase) {
        point.State = TWatchPointState::Pending;
        SetBase(reading, value);
        return point;
    }
    // The agent restarted, or says this counter was reset: the last value is
    // no base for a change.
    if (reading.UpTimeTicks < FUpTime ||
        (reading.Discontinuity && FDiscontinuity && *reading.Discontinuity != *FDiscontinuity)) {
        point.State = TWatchPointState::Discontinuity;
        SetBase(reading, value);
        return point;
    }
    // Cannot go below zero, because a smaller up time was handled above as a restart.
    const uint32_t ticks = reading.UpTimeTicks - FUpTime;
    if (ticks == 0) {
        // No agent time has passed: keep the base for the next reading.
        point.State = TWatchPointState::Pending;
        return point;
    }
    const double seconds = ticks / 100.0;
    uint64_t change = value - FCounter; // modulo 2^64: a Counter64 wrap is counted as it is
    const bool wrapped = value < FCounter;
    // The narrower counter wraps at 2^32: from 4294967290 to 10 the change is 10 + 4294967296 -
    // 4294967290 = 16.
    if (wrapped && FType == TagCounter) change = value + (uint64_t{1} << 32) - FCounter;
    // A wrap faster than the line can carry is a reset seen as a wrap.
    // Every interface counter counts octets or packets, and a packet takes
    // at least an octet, so speed / 8 octets a second bounds them all.
    if (wrapped && reading.SpeedBitsPerSecond && *reading.SpeedBitsPerSecond > 0 &&
        static_cast<double>(change) * 8 > *reading.SpeedBitsPerSecond * (seconds + 0.01)) {
        // The added 0.01 s is one tick of the agent's clock. At 10,000,000 bit/s over 10 s the
        // limit is 100,100,000 bits, or 12,512,500 octets. Without a known speed above zero, a
        // wrap is taken as real.
        point.State = TWatchPointState::Discontinuity;
        SetBase(reading, value);
        return point;
    }
    point.State = TWatchPointState::Value;
    point.HasRate = true;
    point.Change = change;
    point.Seconds = seconds;
    point.Wrapped = wrapped;
    point.Plotted = static_cast<double>(change) / seconds;
    SetBase(reading, value);
    return point;
}

// The values and states take their length from FTimes, so FTimes must be declared before them in
// the class.
TWatchHistory::TWatchHistory(size_t objects, int32_t intervalSeconds)
    : FTimes(CapacityFor(intervalSeconds)),
      FValues(objects, std::vector<double>(FTimes.size())),
      FStates(objects, std::vector<TWatchPointState>(FTimes.size(), TWatchPointState::Gap)) {}

// The division rounds down, hence 2 and not 1: polls 70 s apart, if the minimum allows them, give
// 51 + 2 = 53 points, whose 52 steps span 3640 s. One point fewer would span 3570 s, short of the
// hour.
size_t TWatchHistory::CapacityFor(int32_t intervalSeconds) {
    const int32_t interval =
        intervalSeconds < WatchIntervalMin ? WatchIntervalMin : intervalSeconds;
    // An hour of polls, and the one that opens the hour.
    return static_cast<size_t>(3600 / interval + 2);
}

void TWatchHistory::SetInterval(int32_t intervalSeconds) {
    const size_t capacity = CapacityFor(intervalSeconds);
    if (capacity == FTimes.size()) return;
    const size_t keep = FSize < capacity ? FSize : capacity;
    // When the new ring is smaller, the oldest points are the ones skipped.
    const size_t from = FSize - keep;
    std::vector<int64_t> times(capacity);
    for (size_t i = 0; i < keep; ++i)
        times[i] = FTimes[Slot(from + i)];
    for (size_t o = 0; o < FValues.size(); ++o) {
        std::vector<double> values(capacity);
        std::vector<TWatchPointState> states(capacity, TWatchPointState::Gap);
        for (size_t i = 0; i < keep; ++i) {
            values[i] = FValues[o][Slot(from + i)];
            states[i] = FStates[o][Slot(from + i)];
        }
        FValues[o] = std::move(values);
        FStates[o] = std::move(states);
    }
    // The ring's own state changes last, since the copying above still finds its points through
    // the old start.
    FTimes = std::move(times);
    FStart = 0;
    FSize = keep;
}

// The new row is as long as the others and starts as gaps, so times before the object was added
// show nothing for it.
void TWatchHistory::AddObject() {
    FValues.emplace_back(FTimes.size());
    FStates.emplace_back(FTimes.size(), TWatchPointState::Gap);
}

void TWatchHistory::Append(const TWatchCycle& cycle) {
    size_t slot;
    if (FSize < FTimes.size()) {
        slot = Slot(FSize++);
    } else {
        // Full: the newest point overwrites the oldest, and the start moves on to the next oldest,
        // going round to 0 after the last slot.
        slot = FStart;
        FStart = (FStart + 1) % FTimes.size();
    }
    FTimes[slot] =
        std::chrono::duration_cast<std::chrono::milliseconds>(cycle.Time.time_since_epoch()).count();
    for (size_t o = 0; o < FValues.size(); ++o) {
        // A cycle with fewer points than there are objects still fills the slot for each row, so
        // no value from an overwritten time survives there.
        const bool read = o < cycle.Points.size();
        FValues[o][slot] = read ? cycle.Points[o].Plotted : 0;
        FStates[o][slot] = read ? cycle.Points[o].State : TWatchPointState::Gap;
    }
}

TWatchClock::time_point TWatchHistory::Time(size_t i) const {
    return TWatchClock::time_point(std::chrono::milliseconds(FTimes[Slot(i)]));
}

double TWatchHistory::Value(size_t object, size_t i) const {
    return FValues[object][Slot(i)];
}

TWatchPointState TWatchHistory::State(size_t object, size_t i) const {
    return FStates[object][Slot(i)];
}

// The time is stored once for all objects, so each carries a share of it: with 4 objects, 2 of its
// 8 bytes.
double TWatchHistory::BytesPerSample() const {
    const double perObject = sizeof(double) + sizeof(TWatchPointState);
    if (FValues.empty()) return perObject;
    return perObject + static_cast<double>(sizeof(int64_t)) / static_cast<double>(FValues.size());
}

std::string TWatchHistory::Csv(const std::vector<std::string>& names) const {
    std::string out;
    std::vector<std::string> items{"Time"};
    items.insert(items.end(), names.begin(), names.end());
    // Cuts or pads the names, so that the heading has as many fields as each row below.
    items.resize(FValues.size() + 1);
    AppendDelimited(out, items, ',');
    out += "\r\n";
    for (size_t i = 0; i < FSize; ++i) {
        // Drops the previous row's fields and starts again with the time. A point without a value
        // becomes an empty field, not a 0.
        items.assign(1, IsoTimeStamp(Time(i)));
        for (size_t o = 0; o < FValues.size(); ++o)
            items.push_back(State(o, i) == TWatchPointState::Value ? NumberText(Value(o, i))
                                                                   : std::string());
        AppendDelimited(out, items, ',');
        out += "\r\n";
    }
    return out;
}

std::string IsoTimeStamp(TWatchClock::time_point time) {
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
    // Rounds down before 1970 too, where plain division would round towards zero: -1 ms gives
    // second -1 and a rest of 999, never a negative rest.
    const std::time_t seconds = static_cast<std::time_t>(ms >= 0 ? ms / 1000 : (ms - 999) / 1000);
    const int64_t rest = ms - static_cast<int64_t>(seconds) * 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[48];
    const size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    std::string out(text, length);
    // A whole second is written without a fraction.
    if (rest != 0) {
        std::snprintf(text, sizeof text, ".%03d", static_cast<int>(rest));
        out += text;
    }
    return out + "Z";
}
