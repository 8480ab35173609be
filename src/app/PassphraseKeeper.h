// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The version 3 passphrases of this run, per host, port and user: in memory
// while the program runs, and for a host whose "Remember passphrases" is
// ticked in the desktop's secret store as well. The store answers later;
// what it could not do is said by StatusMessage, and the passphrase stays in
// memory only.

#include "platform/SecretStore.h"

#include <QObject>
#include <functional>
#include <map>
#include <string>
#include <utility>

struct TUsmPassphrases {
    std::string Auth;
    std::string Priv;

    TUsmPassphrases() = default;
    TUsmPassphrases(const TUsmPassphrases&) = default;
    TUsmPassphrases& operator=(const TUsmPassphrases&) = default;
    ~TUsmPassphrases() { Wipe(); }
    void Wipe();
};

class TPassphraseKeeper : public QObject {
    Q_OBJECT
public:
    using TLoaded = std::function<void(const TUsmPassphrases&)>;

    // service: the secret store's folder of entries.
    explicit TPassphraseKeeper(QString service, QObject* parent);

    // Keeps the passphrases of the user on host; remember: in the store too.
    void Keep(const std::string& host, const std::string& user, const TUsmPassphrases& passphrases,
              bool remember);
    // The passphrases of this run, or null.
    const TUsmPassphrases* InMemory(const std::string& host, const std::string& user) const;
    // Reads the store's passphrases of the user on host; loaded runs with
    // what it holds, once both have answered and at least one was found.
    void Load(const std::string& host, const std::string& user, TLoaded loaded);
    // Deletes the store's entries of the user on host; memory keeps them.
    void Forget(const std::string& host, const std::string& user);

signals:
    void StatusMessage(const QString& text);

private:
    using TKey = std::pair<std::string, std::string>; // host, user
    void Report(const TSecretResult& result);

    TSecretStore* FStore;
    std::map<TKey, TUsmPassphrases> FMemory;
};
