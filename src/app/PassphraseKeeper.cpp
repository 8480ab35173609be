// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/PassphraseKeeper.h"

#include <memory>
#include <openssl/crypto.h>

namespace {

// Every request goes to the agent's SNMP port.
constexpr int AgentPort = 161;

// The overwrite has to come before clear(), which sets the size to 0 and leaves the characters in
// the buffer. OPENSSL_cleanse is used because a plain fill of memory about to be dropped may be
// optimised away.
void WipeText(std::string& text) {
    if (!text.empty()) OPENSSL_cleanse(text.data(), text.size());
    text.clear();
}

// The two passphrases of one user are separate entries whose keys differ only in kind.
TSecretKey KeyOf(const std::string& host, const std::string& user, TSecretKind kind) {
    return {host, AgentPort, user, kind};
}

} // namespace

void TUsmPassphrases::Wipe() {
    WipeText(Auth);
    WipeText(Priv);
}

TPassphraseKeeper::TPassphraseKeeper(QString service, QObject* parent)
    : QObject(parent), FStore(new TSecretStore(std::move(service), this)) {}

void TPassphraseKeeper::Keep(const std::string& host, const std::string& user,
                             const TUsmPassphrases& passphrases, bool remember) {
    // Memory is filled first and whatever remember says, so InMemory finds the pair without
    // waiting for the store.
    FMemory[{host, user}] = passphrases;
    if (!remember) return;
    const auto report = [this](const TSecretResult& result) { Report(result); };
    const auto store = [&](TSecretKind kind, const std::string& secret) {
        // An empty passphrase deletes its entry, so that a later Load does not bring back an older
        // one. With Auth given and Priv empty, one entry is stored and one removed.
        if (secret.empty())
            FStore->Remove(KeyOf(host, user, kind), report);
        else
            FStore->Store(KeyOf(host, user, kind), secret, report);
    };
    store(TSecretKind::Auth, passphrases.Auth);
    store(TSecretKind::Priv, passphrases.Priv);
}

const TUsmPassphrases* TPassphraseKeeper::InMemory(const std::string& host,
                                                   const std::string& user) const {
    const auto found = FMemory.find({host, user});
    // The pointer leads into the map: a later Keep for the same host and user changes the pair
    // behind it.
    return found == FMemory.end() ? nullptr : &found->second;
}

void TPassphraseKeeper::Load(const std::string& host, const std::string& user, TLoaded loaded) {
    // Both reads fill one pair; the later answer hands it on.
    struct TPending {
        TUsmPassphrases Passphrases;
        // Has to equal the number of read calls below, or loaded runs too early or not at all.
        int Waiting = 2;
        bool Found = false;
    };
    // Both callbacks share it, so it outlives this call until the later answer has come.
    auto pending = std::make_shared<TPending>();
    const auto read = [&](TSecretKind kind) {
        FStore->Read(KeyOf(host, user, kind),
                     [this, pending, kind, loaded](const TSecretResult& result) {
                         if (result.Status == TSecretStatus::Done) {
                             (kind == TSecretKind::Auth ? pending->Passphrases.Auth
                                                        : pending->Passphrases.Priv) = result.Secret;
                             pending->Found = true;
                         }
                         Report(result);
                         // An answer without a secret counts too. If Auth is found and Priv is
                         // not, Waiting goes from 2 to 0 and loaded gets the pair with Priv empty.
                         // The reference holds only during the call, so the receiver copies what
                         // it keeps.
                         if (--pending->Waiting == 0 && pending->Found) loaded(pending->Passphrases);
                     });
    };
    read(TSecretKind::Auth);
    read(TSecretKind::Priv);
}

void TPassphraseKeeper::Forget(const std::string& host, const std::string& user) {
    const auto report = [this](const TSecretResult& result) { Report(result); };
    FStore->Remove(KeyOf(host, user, TSecretKind::Auth), report);
    FStore->Remove(KeyOf(host, user, TSecretKind::Priv), report);
}

void TPassphraseKeeper::Report(const TSecretResult& result) {
    // Any status but Failed passes without a message.
    if (result.Status == TSecretStatus::Failed) emit StatusMessage(result.Reason);
}
