// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Version 3 passphrases in the desktop's secret store (the Secret Service,
// through QtKeychain), and nowhere else: QtKeychain's plain-text fallback is
// off. Every call returns at once; its callback runs on this object's thread
// when the store has answered, from QtKeychain's job signal. A store that is
// not running, or stays locked, gives an error result with the reason the
// user reads, and the caller keeps the passphrase in memory only.

#include <QObject>
#include <QString>
#include <functional>
#include <string>
#include <string_view>

enum class TSecretKind { Auth, Priv };

// Whose passphrase: the agent's host and port, the user, which of the two.
struct TSecretKey {
    std::string Host;
    int Port = 161;
    std::string User;
    TSecretKind Kind = TSecretKind::Auth;
};

// The entry's name in the store: host and port before the user, who comes
// last, so that no user name can make two keys read alike.
QString SecretEntryName(const TSecretKey& key);

enum class TSecretStatus { Done, NotFound, Failed };

struct TSecretResult {
    TSecretStatus Status = TSecretStatus::Failed;
    QString Reason;     // for Failed: what the user is told
    std::string Secret; // for a Read that is Done

    TSecretResult() = default;
    TSecretResult(TSecretResult&& other) noexcept;
    TSecretResult& operator=(TSecretResult&& other) noexcept;
    TSecretResult(const TSecretResult&) = delete;
    TSecretResult& operator=(const TSecretResult&) = delete;
    ~TSecretResult();
};

class TSecretStore : public QObject {
    Q_OBJECT
public:
    using TDone = std::function<void(const TSecretResult&)>;

    // service: the store's folder of entries, "Tolvane" for the program.
    explicit TSecretStore(QString service = QStringLiteral("Tolvane"), QObject* parent = nullptr);

    void Store(const TSecretKey& key, std::string_view secret, TDone done);
    // NotFound when no passphrase is kept for the key.
    void Read(const TSecretKey& key, TDone done);
    // Done also when there was nothing to delete.
    void Remove(const TSecretKey& key, TDone done);

private:
    QString FService;
};
