// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SecretStore.h"

#include <openssl/crypto.h>
#include <qt6keychain/keychain.h>
#include <utility>

namespace {

// Runs each store, read or delete as a QtKeychain job and turns its outcome into a TSecretResult
// for the caller's callback. Store, Read and Remove share one path: NewJob sets the job up,
// start() returns before the answer, and the finished handler calls ResultOf and then done. The
// handlers overwrite the passphrase octets before they call back. The result handed to done dies
// after the callback, so a callback must copy what it keeps.
void Wipe(std::string& text) {
    if (!text.empty()) OPENSSL_cleanse(text.data(), text.size());
    text.clear();
}

// Wipes the octets the array shares with the job that held them: data()
// would detach and wipe a fresh copy instead.
void WipeShared(const QByteArray& octets) {
    if (!octets.isEmpty())
        OPENSSL_cleanse(const_cast<char*>(octets.constData()), static_cast<size_t>(octets.size()));
}

enum class TOperation { Store, Read, Remove };

QString Consequence(TOperation operation) {
    switch (operation) {
    case TOperation::Store: return QStringLiteral("the passphrase is kept in memory only");
    case TOperation::Read: return QStringLiteral("the passphrase must be typed");
    case TOperation::Remove: return QStringLiteral("the passphrase it keeps was not deleted");
    }
    return {};
}

// Expects a failed job: ResultOf deals with success and a missing entry first, since the default
// branch would report either as no answer.
QString Cause(const QKeychain::Job& job) {
    switch (job.error()) {
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
        return QStringLiteral("No secret store is running on this desktop");
    case QKeychain::AccessDenied:
    case QKeychain::AccessDeniedByUser:
        return QStringLiteral("The secret store is locked or refused access");
    default:
        // Among them a session bus that does not answer: GDBus's own words.
        return QStringLiteral("The desktop's secret store did not answer (%1)")
            .arg(job.errorString());
    }
}

TSecretResult ResultOf(const QKeychain::Job& job, TOperation operation) {
    TSecretResult result;
    if (job.error() == QKeychain::NoError) {
        result.Status = TSecretStatus::Done;
    } else if (job.error() == QKeychain::EntryNotFound) {
        // Deleting what is not there reaches the wanted state, so it counts as Done.
        result.Status = operation == TOperation::Remove ? TSecretStatus::Done
                                                        : TSecretStatus::NotFound;
    } else {
        // Status stays at its default, Failed. A locked store on Read gives "The secret store is
        // locked or refused access: the passphrase must be typed".
        result.Reason = Cause(job) + QStringLiteral(": ") + Consequence(operation);
    }
    return result;
}

template <typename TJob>
TJob* NewJob(const QString& service, const TSecretKey& key, QObject* parent) {
    auto* job = new TJob(service, parent);
    job->setInsecureFallback(false);
    // The job frees itself after its finished signal, so no caller deletes it.
    job->setAutoDelete(true);
    job->setKey(SecretEntryName(key));
    return job;
}

} // namespace

QString SecretEntryName(const TSecretKey& key) {
    const char* kind = key.Kind == TSecretKind::Auth ? "auth" : "priv";
    // One arg call fills all four places in a single pass, so a % sequence in a host or user is
    // not expanded again. Host router, port 161 and user admin give "auth [router]:161 admin".
    return QStringLiteral("%1 [%2]:%3 %4")
        .arg(QLatin1String(kind), QString::fromStdString(key.Host), QString::number(key.Port),
             QString::fromLocal8Bit(key.User));
}

TSecretResult::TSecretResult(TSecretResult&& other) noexcept
    : Status(other.Status), Reason(std::move(other.Reason)), Secret(std::move(other.Secret)) {
    Wipe(other.Secret);
}

TSecretResult& TSecretResult::operator=(TSecretResult&& other) noexcept {
    if (this != &other) {
        Status = other.Status;
        Reason = std::move(other.Reason);
        // The old passphrase is overwritten before the assignment can free or reuse its buffer.
        Wipe(Secret);
        Secret = std::move(other.Secret);
        Wipe(other.Secret);
    }
    return *this;
}

TSecretResult::~TSecretResult() {
    Wipe(Secret);
}

TSecretStore::TSecretStore(QString service, QObject* parent)
    : QObject(parent), FService(std::move(service)) {}

void TSecretStore::Store(const TSecretKey& key, std::string_view secret, TDone done) {
    auto* job = NewJob<QKeychain::WritePasswordJob>(FService, key, this);
    const QByteArray octets(secret.data(), static_cast<qsizetype>(secret.size()));
    job->setBinaryData(octets);
    // With this as context, a store destroyed before the answer gets no callback.
    connect(job, &QKeychain::Job::finished, this,
            [octets, done = std::move(done)](QKeychain::Job* finished) {
                WipeShared(octets);
                done(ResultOf(*finished, TOperation::Store));
            });
    job->start();
}

void TSecretStore::Read(const TSecretKey& key, TDone done) {
    auto* job = NewJob<QKeychain::ReadPasswordJob>(FService, key, this);
    connect(job, &QKeychain::Job::finished, this,
            [done = std::move(done)](QKeychain::Job* finished) {
                TSecretResult result = ResultOf(*finished, TOperation::Read);
                const QByteArray octets =
                    static_cast<QKeychain::ReadPasswordJob*>(finished)->binaryData();
                if (result.Status == TSecretStatus::Done)
                    result.Secret.assign(octets.constData(), static_cast<size_t>(octets.size()));
                // By now result holds its own copy of the octets, so the shared ones can be
                // overwritten before done runs.
                WipeShared(octets);
                done(result);
            });
    job->start();
}

void TSecretStore::Remove(const TSecretKey& key, TDone done) {
    auto* job = NewJob<QKeychain::DeletePasswordJob>(FService, key, this);
    connect(job, &QKeychain::Job::finished, this,
            [done = std::move(done)](QKeychain::Job* finished) {
                done(ResultOf(*finished, TOperation::Remove));
            });
    job->start();
}
