// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a Watch polls: the objects a user chose and the agent they come from.
// Plain C++, shared by the poller and the settings file that saves lists.

#include <cstdint>
#include <string>
#include <vector>

// One object as the user chose it. Type is the BER tag of its value
// (TagCounter, TagCounter64, TagGauge, TagInteger, TagTimeTicks).
struct TWatchObject {
    std::string Name;
    std::string Oid;
    int32_t Type = 0;
    std::string Units; // as the module gives them ("octets"), may be empty
    // The object whose change says the counter was reset
    // (ifCounterDiscontinuityTime for IF-MIB counters); empty for none.
    std::string DiscontinuityOid;
    // The interface's speed, read with the counter: a wrap that would mean
    // more than the line carries is a discontinuity. SpeedScale is the bits a
    // second one unit of it stands for: 1 for ifSpeed, 1,000,000 for
    // ifHighSpeed.
    std::string SpeedOid;
    double SpeedScale = 1;

    bool operator==(const TWatchObject&) const = default;
};

// A watch list: the agent and its objects. The settings file keeps all of it
// but the community (see WatchLists.h).
struct TWatchList {
    std::string Name; // the user's, unique among the saved lists
    std::string Host;
    std::string Community;
    int32_t SnmpVersion = 0; // the version field: 0 for version 1, 1 for 2c
    int32_t IntervalSeconds = 5;
    std::vector<TWatchObject> Objects;

    bool operator==(const TWatchList&) const = default;
};

constexpr int32_t WatchIntervalMin = 1;
constexpr int32_t WatchIntervalMax = 3600;
constexpr int32_t WatchIntervalDefault = 5;
