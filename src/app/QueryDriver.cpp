// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/QueryDriver.h"

#include "app/BulkLookahead.h"
#include "app/OidOrder.h"
#include "app/QueryLink.h"
#include "app/ReplyRows.h"
#include "core/BerTypes.h"
#include "core/Exceptions.h"
#include "mib/ObjectCatalog.h"
#include "snmp/Asn1Util.h"
#include "snmp/ErrorStatus.h"
#include "snmp/SnmpClient.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr int32_t AgentPort = 161;

// Version 3 engines and keys, learnt once for the program's run and shared by
// every command. Commands run on worker threads: one exchange at a time.
struct TSharedV3Session {
    std::mutex Mutex;
    TSnmpV3Session Session;
};

TSharedV3Session& SharedV3Session() {
    static TSharedV3Session shared;
    return shared;
}

} // namespace

bool ExchangeSharedV3(TSnmpClient& client, const TUsmCredentials& credentials,
                      const std::string& hostText) {
    TSharedV3Session& shared = SharedV3Session();
    const std::lock_guard lock(shared.Mutex);
    // The shared session holds the passphrases only for this exchange.
    struct TWipe {
        TUsmCredentials& Credentials;
        ~TWipe() { Credentials.WipePassphrases(); }
    } wipe{shared.Session.Credentials};
    shared.Session.Credentials = credentials;
    shared.Session.HostText = hostText;
    client.MissingReply = TMissingReply::None;
    client.ReplyMessage->Packet.clear();
    if (shared.Session.Exchange(client)) return true;
    // An answer with an error-status fills the reply; silence leaves it empty.
    if (client.ReplyMessage->Packet.empty()) client.MissingReply = TMissingReply::Silence;
    return false;
}

TQueryObserver::~TQueryObserver() = default;
void TQueryObserver::RowsAdded(const TResultRows&) {}
void TQueryObserver::Progress(const TQueryProgress&) {}
void TQueryObserver::Finished(const TQueryProgress&) {}

std::string RequestedOID(TQueryCommand command, std::string_view text,
                         const TObjectCatalog& catalog) {
    if (command == TQueryCommand::Walk && TQueryDriver::WalkBase(std::string(text)).empty())
        return std::string(text);
    // A text that the request could not carry as it reads is refused too:
    // nothing is sent for it.
    if (std::optional<std::string> oid = ResolveObjectName(text, catalog);
        oid && IsAskableOID(*oid))
        return *oid;
    throw Exception("Unknown object name \"" + std::string(text) + "\".");
}

TQueryDriver::TQueryDriver(TSnmpClient& client, const TObjectCatalog& catalog,
                           TQueryObserver& observer)
    : FClient(client), FCatalog(catalog), FObserver(observer),
      FLink(std::make_unique<TQueryLink>(
          client,
          [this](SteadyClock::duration elapsed) {
              FProgress.Elapsed = elapsed;
              FObserver.Progress(FProgress);
          },
          [this] { BuildTakenRows(); })),
      FTaken(std::make_unique<TSnmpMessage>(&client)) {}

TQueryDriver::~TQueryDriver() = default;

void TQueryDriver::Open(const std::string& community, const std::string& host,
                        TSnmpVersion version) {
    FLink->Open(community, host, version);
}

void TQueryDriver::Open(const TUsmCredentials& credentials, const std::string& host) {
    FLink->Open(credentials, host);
}

void TQueryDriver::SetOptions(const TQueryOptions& options) {
    FLink->SetOptions(options);
}

void TQueryDriver::RequestStop() {
    FLink->RequestStop();
}

std::string TQueryDriver::WalkBase(const std::string& oid) {
    if (oid.size() >= 2 && oid.compare(oid.size() - 2, 2, ".0") == 0)
        return oid.substr(0, oid.size() - 2);
    return oid;
}

bool TQueryDriver::Run(TQueryCommand command, const std::string& oid, TResultRows& rows) {
    FProgress = {};
    FProgress.Command = command;
    FProgress.Host = FClient.Host;
    FProgress.Oid = command == TQueryCommand::Walk ? WalkBase(oid) : oid;
    FProgress.TimeoutMs = FClient.ReceiveTimeout;
    if (FLink->Version() == TSnmpVersion::V3) FProgress.SecurityLevel = FLink->Credentials().Level;
    FLink->Begin();
    FRows = &rows;
    FRowsToBuild = false;
    bool answered = false;
    try {
        if (!ResolveHostOnce())
            FProgress.End = TQueryEnd::Stopped;
        else if (command == TQueryCommand::Get)
            answered = RunGet();
        else
            answered = FLink->IsBulk() ? RunBulkWalk() : RunWalk();
    } catch (...) {
        std::exception_ptr failure = std::current_exception();
        // A reply received before the failure still gives its rows; a row
        // that cannot be shown is the earlier failure then.
        try {
            BuildTakenRows();
        } catch (...) {
            failure = std::current_exception();
        }
        try {
            std::rethrow_exception(failure);
        } catch (const ESnmpV3Report& report) {
            FProgress.FailureText = report.Message();
        } catch (...) {
        }
        FBulk.reset();
        Finish(TQueryEnd::Failed);
        std::rethrow_exception(failure);
    }
    Finish(FProgress.End);
    return answered;
}

bool TQueryDriver::ResolveHostOnce() {
    // The lookup may outlive a stopped command: it owns its state with us.
    struct TLookup {
        std::mutex Mutex;
        std::condition_variable Done;
        bool Finished = false;
        std::string Address;
        std::exception_ptr Failure;
    };
    const auto lookup = std::make_shared<TLookup>();
    std::thread([lookup, host = FClient.Host] {
        std::string address;
        std::exception_ptr failure;
        try {
            address = ResolveAgentAddress(host, AgentPort);
        } catch (...) {
            failure = std::current_exception();
        }
        const std::lock_guard lock(lookup->Mutex);
        lookup->Address = std::move(address);
        lookup->Failure = failure;
        lookup->Finished = true;
        lookup->Done.notify_all();
    }).detach();
    std::unique_lock lock(lookup->Mutex);
    while (!lookup->Done.wait_for(lock, ProgressInterval, [&] { return lookup->Finished; })) {
        lock.unlock();
        const bool going = FLink->Tick();
        lock.lock();
        if (!going) return false;
    }
    if (lookup->Failure) std::rethrow_exception(lookup->Failure);
    // Every request of the command goes to this one address.
    FClient.Host = lookup->Address;
    FClient.QueryMessage->PeerHost = FClient.Host;
    return true;
}

bool TQueryDriver::RunGet() {
    AskFor(FProgress.Oid, VersionRow(FLink->Version()).GetPdu);
    if (!Exchange()) return false;
    AddRows(*FClient.ReplyMessage);
    FProgress.End = TQueryEnd::Listed;
    const TSnmpMessage& reply = *FClient.ReplyMessage;
    if (reply.BindingCount() > 0 && IsExceptionTag(reply.BindingType(0))) {
        FProgress.ExceptionTag = reply.BindingType(0);
        FProgress.ExceptionOid = reply.BindingOID(0);
    }
    return true;
}

bool TQueryDriver::RunWalk() {
    const std::string& base = FProgress.Oid;
    std::string asked = base;
    AskFor(asked, GetNextRequestPdu);
    bool answered = false;
    while (Exchange()) {
        answered = true;
        const std::string next = FClient.ReplyMessage->BindingOID(0);
        if (!IsInSubtree(next, base)) {
            FProgress.End = FProgress.Objects == 0 ? TQueryEnd::NothingUnder : TQueryEnd::Listed;
            break;
        }
        // An agent that repeats itself or goes back would keep the Walk
        // going for ever.
        if (CompareOIDs(next, asked) <= 0) {
            FProgress.End = TQueryEnd::Listed;
            FProgress.NotForwardOid = next;
            break;
        }
        // Its row is built once the next request is out.
        TakeForRows();
        if (!CanAskFor(next)) break;
        FClient.QueryMessage->ResetMessage();
        AskFor(next, GetNextRequestPdu);
        asked = next;
    }
    BuildTakenRows();
    EndAtNoSuchName();
    return answered;
}

// An agent may return an arc past what a request carries; asking for it
// would ask for another object.
bool TQueryDriver::CanAskFor(const std::string& oid) {
    if (IsAskableOID(oid)) return true;
    FProgress.End = TQueryEnd::CannotAsk;
    FProgress.UnaskableOid = oid;
    return false;
}

// Version 1 agents answer noSuchName past their last object: a Walk of
// everything ends that way, also when a version 1 agent answers a bulk Walk.
void TQueryDriver::EndAtNoSuchName() {
    if (FProgress.End == TQueryEnd::ErrorStatus && FProgress.ErrorStatus == ErrorStatusNoSuchName &&
        FProgress.Objects > 0)
        FProgress.End = TQueryEnd::Listed;
}

// The same end tests as the Walk above, binding by binding through each bulk
// reply, and endOfMibView besides.
bool TQueryDriver::RunBulkWalk() {
    std::string asked = FProgress.Oid;
    TBulkSize& bulk = FBulk.emplace(FLink->Options().BulkSize);
    AskForBulk(asked, bulk.Count());
    std::optional<TBulkLookahead> ahead;
    if (FLink->Version() != TSnmpVersion::V3)
        ahead.emplace(FClient, FProgress.Oid, asked, bulk, [this, &bulk](const std::string& oid) {
            if (!FLink->Tick()) return false;
            FClient.QueryMessage->ResetMessage();
            AskForBulk(oid, bulk.Count());
            return true;
        });
    bool answered = false;
    for (;;) {
        if (!Exchange()) {
            // A reply too large for one datagram: ask for fewer objects.
            if (FProgress.End != TQueryEnd::ErrorStatus ||
                FProgress.ErrorStatus != ErrorStatusTooBig || !bulk.HalveForTooBig())
                break;
            FProgress.BulkLoweredTo = bulk.LoweredTo();
            FProgress.End = TQueryEnd::Running;
        } else {
            answered = true;
            // The reply's rows are built once the next request is out.
            if (!TakeBulkReply(asked) || !CanAskFor(asked)) break;
            bulk.Answered(FTaken->BindingCount(), FLink->RoomToGrow(*FTaken), true, true);
        }
        FClient.QueryMessage->ResetMessage();
        AskForBulk(asked, bulk.Count());
    }
    BuildTakenRows();
    FBulk.reset();
    EndAtNoSuchName();
    return answered;
}

bool TQueryDriver::TakeBulkReply(std::string& asked) {
    TSnmpMessage& reply = *FClient.ReplyMessage;
    const std::string& base = FProgress.Oid;
    (void)reply.BindingOID(0); // a reply without bindings fails as in version 1
    int listed = 0;
    bool ended = false;
    for (; listed < reply.BindingCount(); ++listed) {
        const std::string& next = reply.BindingOID(listed);
        if (reply.BindingType(listed) == TagEndOfMibView) {
            if (FProgress.Objects == 0 && listed == 0) FProgress.ExceptionTag = TagEndOfMibView;
            ended = true;
            break;
        }
        if (!IsInSubtree(next, base)) {
            ended = true;
            break;
        }
        if (CompareOIDs(next, asked) <= 0) {
            FProgress.NotForwardOid = next;
            ended = true;
            break;
        }
        asked = next;
    }
    // Only the bindings before the end become rows.
    reply.BindingOIDs.resize(static_cast<size_t>(listed));
    reply.BindingValues.resize(static_cast<size_t>(listed));
    if (ended) {
        const bool nothing = FProgress.Objects == 0 && listed == 0;
        FProgress.End = nothing && FProgress.ExceptionTag == 0 && FProgress.NotForwardOid.empty()
                            ? TQueryEnd::NothingUnder
                            : TQueryEnd::Listed;
    }
    if (listed > 0) TakeForRows();
    return !ended;
}

bool TQueryDriver::Exchange() {
    const bool replied = FLink->Exchange(FBulk ? &*FBulk : nullptr);
    if (FBulk && FBulk->LoweredTo() != 0) FProgress.BulkLoweredTo = FBulk->LoweredTo();
    if (replied) return true;
    const TMissingAnswer& missing = FLink->Missing();
    FProgress.End = missing.End;
    FProgress.ErrorStatus = missing.ErrorStatus;
    FProgress.ErrorIndex = missing.ErrorIndex;
    FProgress.ErrorOid = missing.ErrorOid;
    FProgress.PeerAddress = missing.PeerAddress;
    FProgress.PeerPort = missing.PeerPort;
    return false;
}

void TQueryDriver::Finish(TQueryEnd end) {
    FProgress.End = end;
    FProgress.Elapsed = FLink->Elapsed();
    FObserver.Finished(FProgress);
}

void TQueryDriver::AskFor(const std::string& oid, int32_t pduTag) {
    TSnmpMessage& query = *FClient.QueryMessage;
    query.SnmpVersion = VersionRow(FLink->Version()).WireNumber;
    // Every request asks with an empty OCTET STRING as the binding's value.
    query.AddBinding(oid, std::string(), TagOctetString);
    query.PduTag = pduTag;
}

void TQueryDriver::AskForBulk(const std::string& oid, int32_t repetitions) {
    AskFor(oid, GetBulkRequestPdu);
    FClient.QueryMessage->MakeGetBulk(0, repetitions);
}

void TQueryDriver::TakeForRows() {
    std::swap(FClient.ReplyMessage, FTaken);
    FRowsToBuild = true;
}

void TQueryDriver::BuildTakenRows() {
    if (!FRowsToBuild) return;
    FRowsToBuild = false;
    AddRows(*FTaken);
}

void TQueryDriver::AddRows(const TSnmpMessage& reply) {
    TResultRows& rows = *FRows;
    const size_t before = rows.size();
    try {
        ::AddReplyRows(reply, FCatalog, rows);
    } catch (...) {
        // The objects of this reply before the one that cannot be shown are
        // listed, and count; that one's row stays without its value.
        if (rows.size() > before) FProgress.Objects += rows.size() - before - 1;
        throw;
    }
    FProgress.Objects += rows.size() - before;
    FObserver.RowsAdded(rows);
}
