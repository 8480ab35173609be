// SPDX-License-Identifier: GPL-3.0-or-later
// The status bar's texts for a command running or ended: what the driver
// found, said in the user's words.
#include "app/QueryDriver.h"

#include "core/BerTypes.h"
#include "core/TextInteger.h"
#include "snmp/ErrorStatus.h"
#include "snmp/SnmpV3Session.h"
#include "platform/UdpClient.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr int32_t AgentPort = 161;

std::string ErrorStatusText(int32_t status) {
    const std::string_view name = ErrorStatusName(status);
    if (name.empty()) return std::to_string(status);
    return std::string(name) + " (" + std::to_string(status) + ")";
}

std::string Objects(size_t count) {
    return FormatThousands(count, ",") + (count == 1 ? " object" : " objects");
}

// Tenths of a second, "2.1 s"; under a tenth, whole milliseconds, "12 ms",
// since a local Walk often takes that long and "0.0 s" says nothing.
std::string Seconds(SteadyClock::duration elapsed) {
    char text[32];
    if (elapsed < std::chrono::milliseconds(100)) {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
        if (ms == 0) return "under 1 ms";
        std::snprintf(text, sizeof text, "%lld ms", static_cast<long long>(ms));
        return text;
    }
    std::snprintf(text, sizeof text, "%.1f s", std::chrono::duration<double>(elapsed).count());
    return text;
}

// A wait as set: "5 s", "1.5 s".
std::string WaitSeconds(int32_t milliseconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%g s", milliseconds / 1000.0);
    return text;
}

// What an exception of version 2c says of the object asked for.
std::string ExceptionOutcome(const TQueryProgress& p) {
    switch (p.ExceptionTag) {
    case TagNoSuchObject:
        return p.Host + " has no object " + p.ExceptionOid;
    case TagNoSuchInstance:
        return p.Host + " has no instance " + p.ExceptionOid;
    default:
        return "End of the agent's objects";
    }
}

// What the agent did that the Parts show as an empty list.
std::string QuietOutcome(const TQueryProgress& p) {
    switch (p.End) {
    case TQueryEnd::NoAnswer:
        if (p.SecurityLevel) return NoAnswerText(p.Host, p.TimeoutMs, *p.SecurityLevel);
        // Versions 1 and 2c agents stay silent on a community they do not
        // take, so the silence may mean either.
        return "No answer from " + p.Host + " within " + WaitSeconds(p.TimeoutMs) +
               ": no agent there, or it does not take this community";
    case TQueryEnd::PortClosed:
        return "Port " + std::to_string(p.PeerPort) + " on " + p.PeerAddress +
               " is closed (port unreachable)";
    case TQueryEnd::EmptyReply:
        return p.PeerAddress + " sent an empty datagram";
    case TQueryEnd::CannotAsk:
        return p.Host + " returned " + p.UnaskableOid +
               ", which cannot be asked for: an arc is past 4294967295";
    case TQueryEnd::ErrorStatus:
        if (p.ErrorStatus == ErrorStatusNoSuchName)
            return p.Host + " answered noSuchName for " + p.ErrorOid;
        // An error-index of 0 (or one below, which no agent should send) names
        // no binding: the error is the whole request's.
        if (p.ErrorIndex <= 0) return p.Host + " answered error " + ErrorStatusText(p.ErrorStatus);
        return p.Host + " answered error " + ErrorStatusText(p.ErrorStatus) + " at binding " +
               std::to_string(p.ErrorIndex);
    default:
        return {};
    }
}

// A Walk that asks for fewer objects than it did says so.
std::string LoweredNote(const TQueryProgress& p) {
    if (p.BulkLoweredTo == 0) return {};
    return ", bulk size lowered to " + std::to_string(p.BulkLoweredTo);
}

// What ended a command that listed rows first, after how far it got.
std::string AfterObjects(const TQueryProgress& p, const std::string& outcome) {
    if (p.Objects == 0) return outcome;
    return Objects(p.Objects) + " in " + Seconds(p.Elapsed) + ". " + outcome;
}

} // namespace

void CheckHostText(const std::string& host) {
    (void)ParseAgentAddress(host, AgentPort);
}

std::string StatusText(const TQueryProgress& p) {
    const bool walk = p.Command == TQueryCommand::Walk;
    switch (p.End) {
    case TQueryEnd::Running:
        if (walk)
            return "Walking " + p.Oid + " on " + p.Host + ": " + Objects(p.Objects) + ", " +
                   Seconds(p.Elapsed) + LoweredNote(p);
        return "Getting " + p.Oid + " from " + p.Host + ": " + Seconds(p.Elapsed);
    case TQueryEnd::Listed:
        if (p.ExceptionTag != 0) return ExceptionOutcome(p);
        if (!walk) return Objects(p.Objects);
        // A Walk cut short by the agent must not read as a finished one.
        if (!p.NotForwardOid.empty())
            return Objects(p.Objects) + " in " + Seconds(p.Elapsed) + ". " + p.Host +
                   " did not go forward: " + p.NotForwardOid;
        return Objects(p.Objects) + " in " + Seconds(p.Elapsed) + LoweredNote(p);
    case TQueryEnd::Stopped:
        // A Get asks for one object: a count would say nothing.
        return walk ? "Stopped after " + Objects(p.Objects) : "Stopped";
    case TQueryEnd::NothingUnder:
        return "Nothing under " + p.Oid;
    case TQueryEnd::NoAnswer:
    case TQueryEnd::PortClosed:
    case TQueryEnd::EmptyReply:
    case TQueryEnd::CannotAsk:
    case TQueryEnd::ErrorStatus:
        // A Walk that listed rows first says how far it got.
        return AfterObjects(p, QuietOutcome(p)) + LoweredNote(p);
    case TQueryEnd::Failed:
        if (!p.FailureText.empty()) return AfterObjects(p, p.FailureText);
        return std::string(walk ? "Walk" : "Get") + " failed" +
               (p.Objects > 0 ? " after " + Objects(p.Objects) : std::string());
    }
    return {};
}

