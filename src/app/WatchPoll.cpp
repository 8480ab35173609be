// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/WatchPoll.h"

#include "core/BerTypes.h"
#include "snmp/ErrorStatus.h"
#include "snmp/SnmpClient.h"

#include <algorithm>
#include <exception>
#include <map>
#include <numeric>

namespace {

// Where one object's bindings stand in a request; -1 for none.
struct TBindingPlace {
    int Value = -1;
    int Discontinuity = -1;
    int Speed = -1;
};

} // namespace

TWatchPoller::TWatchPoller(const TWatchList& list)
    : FList(list), FClient(std::make_unique<TSnmpClient>()) {
    for (const TWatchObject& object : list.Objects)
        AddObject(object);
    FClient->WhileWaiting = [this] { return !FStopRequested.load(); };
}

TWatchPoller::~TWatchPoller() {
    FClient->WhileWaiting = nullptr;
    FClient->SetActive(false);
}

void TWatchPoller::SetPort(int32_t port) {
    FPort = port;
}

void TWatchPoller::SetTimeout(int32_t milliseconds) {
    FClient->ReceiveTimeout = milliseconds;
}

void TWatchPoller::Open() {
    FClient->SetCommunity(FList.Community);
    FClient->Host = FList.Host;
    FClient->SetActive(true);
}

void TWatchPoller::AddObject(const TWatchObject& object) {
    FObjects.push_back(object);
    FTrackers.emplace_back(object.Type);
}

size_t TWatchPoller::NextChunk(size_t remaining) const {
    if (FBadChunk == 0) return remaining;
    // Between the largest request answered and the smallest refused, try the
    // middle until they meet; then keep to the largest that worked.
    const size_t chunk =
        FBadChunk - FGoodChunk > 1 ? (FGoodChunk + FBadChunk) / 2 : FGoodChunk;
    return std::clamp<size_t>(chunk, 1, remaining);
}

TWatchCycle TWatchPoller::Poll() {
    TWatchCycle cycle;
    cycle.Time = TWatchClock::now();
    cycle.Points.resize(FObjects.size());
    std::vector<size_t> pending(FObjects.size());
    std::iota(pending.begin(), pending.end(), size_t{0});
    try {
        while (!pending.empty() && !FStopRequested) {
            const size_t count = NextChunk(pending.size());
            std::vector<size_t> chunk(pending.begin(), pending.begin() + static_cast<long>(count));
            std::vector<size_t> dropped;
            ++cycle.Requests;
            const TExchange outcome = Exchange(chunk, dropped, cycle.Points);
            if (outcome == TExchange::NoAnswer) break; // the rest are gaps too
            if (outcome == TExchange::TooBig) {
                if (count == 1) {
                    dropped = chunk; // alone too big: a gap, every cycle
                } else {
                    FBadChunk = FBadChunk == 0 ? count : std::min(FBadChunk, count);
                    FGoodChunk = std::min(FGoodChunk, FBadChunk - 1);
                    continue;
                }
            } else if (outcome == TExchange::Answered) {
                FGoodChunk = std::max(FGoodChunk, count);
                dropped = chunk;
            }
            std::erase_if(pending, [&dropped](size_t index) {
                return std::find(dropped.begin(), dropped.end(), index) != dropped.end();
            });
        }
    } catch (const std::exception& error) {
        cycle.Error = error.what();
    }
    // A gap leaves a counter's base as it was: the next reading gets its rate
    // over the whole span, in the agent's seconds.
    return cycle;
}

TWatchPoller::TExchange TWatchPoller::Exchange(const std::vector<size_t>& chunk,
                                               std::vector<size_t>& dropped,
                                               std::vector<TWatchPoint>& points) {
    TSnmpMessage& query = *FClient->QueryMessage;
    query.ResetMessage();
    query.PeerPort = FPort;
    query.SnmpVersion = FList.SnmpVersion == SnmpVersion2c ? SnmpVersion2c : SnmpVersion1;
    query.PduTag = GetRequestPdu;
    // An object shared by several (one interface's speed for its counters)
    // is asked for once.
    std::map<std::string, int> asked;
    std::vector<size_t> askedFor; // the object each binding was first added for
    const auto ask = [&](const std::string& oid, size_t object) {
        if (oid.empty()) return -1;
        const auto [at, added] = asked.emplace(oid, static_cast<int>(askedFor.size()));
        if (added) {
            query.AddBinding(oid, std::string(), TagOctetString);
            askedFor.push_back(object);
        }
        return at->second;
    };
    ask(SysUpTimeOid, chunk.front());
    std::vector<TBindingPlace> places;
    for (const size_t object : chunk) {
        const TWatchObject& watched = FObjects[object];
        places.push_back({ask(watched.Oid, object), ask(watched.DiscontinuityOid, object),
                          ask(watched.SpeedOid, object)});
    }

    if (!FClient->ExchangeQuery()) {
        const TSnmpMessage& reply = *FClient->ReplyMessage;
        if (reply.Packet.empty()) return TExchange::NoAnswer;
        if (reply.ErrorCode == ErrorStatusTooBig) return TExchange::TooBig;
        const int index = reply.ErrorPosition - 1;
        if (reply.ErrorCode == ErrorStatusNoSuchName && index > 0 &&
            static_cast<size_t>(index) < askedFor.size()) {
            // Version 1 refuses the whole request for one missing object:
            // that one is a gap, the rest are asked again.
            dropped.push_back(askedFor[static_cast<size_t>(index)]);
            return TExchange::NoSuchName;
        }
        dropped = chunk; // any other refusal: gaps for all of them
        return TExchange::NoSuchName;
    }

    const TSnmpMessage& reply = *FClient->ReplyMessage;
    // Only a binding where the request put the same OID answers it.
    const auto answered = [&](int index) {
        return index >= 0 && index < reply.BindingCount() &&
               static_cast<size_t>(index) < query.BindingOIDs.size() &&
               reply.BindingOIDs[static_cast<size_t>(index)] ==
                   query.BindingOIDs[static_cast<size_t>(index)] &&
               !IsExceptionTag(reply.BindingType(index));
    };
    uint64_t upTime = 0;
    const bool timed = answered(0) && reply.BindingType(0) == TagTimeTicks &&
                       ReadUnsignedText(reply.BindingValue(0), upTime) && upTime <= UINT32_MAX;
    for (size_t i = 0; i < chunk.size(); ++i) {
        const TBindingPlace& place = places[i];
        TWatchReading reading;
        reading.Answered = timed && answered(place.Value);
        if (reading.Answered) {
            reading.UpTimeTicks = static_cast<uint32_t>(upTime);
            reading.Type = reply.BindingType(place.Value);
            reading.Value = reply.BindingValue(place.Value);
            if (answered(place.Discontinuity))
                reading.Discontinuity = reply.BindingValue(place.Discontinuity);
            uint64_t speed = 0;
            if (answered(place.Speed) && ReadUnsignedText(reply.BindingValue(place.Speed), speed))
                reading.SpeedBitsPerSecond =
                    static_cast<double>(speed) * FObjects[chunk[i]].SpeedScale;
        }
        points[chunk[i]] = FTrackers[chunk[i]].Take(reading);
    }
    return TExchange::Answered;
}
