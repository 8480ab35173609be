// SPDX-License-Identifier: GPL-3.0-or-later
// The secret store against gnome-keyring-daemon, unlocked on a private
// session bus (tests/support/keyring-run) with HOME in a folder of its own.
#include "SecretStoreWaiter.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>

namespace {

TSecretResult StoreIn(TSecretStore& store, const TSecretKey& key, const std::string& secret) {
    return Await([&](auto done) { store.Store(key, secret, done); });
}
TSecretResult ReadFrom(TSecretStore& store, const TSecretKey& key) {
    return Await([&](auto done) { store.Read(key, done); });
}
TSecretResult RemoveFrom(TSecretStore& store, const TSecretKey& key) {
    return Await([&](auto done) { store.Remove(key, done); });
}

// Files under HOME holding the octets as they are.
QStringList FilesHolding(const QByteArray& octets) {
    QStringList found;
    QDirIterator files(QDir::homePath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(octets))
            found << file.fileName();
    }
    return found;
}

} // namespace

// Keys that differ in any part are entries of their own; a passphrase comes
// back octet for octet, and is gone once removed.
TEST(SecretStoreTest, StoresReadsAndRemovesByHostPortUserAndKind) {
    TSecretStore store(QStringLiteral("Tolvane test"));
    const TSecretKey key{"127.0.0.1", 161, "alice", TSecretKind::Auth};
    const TSecretKey others[] = {
        {"127.0.0.1", 161, "alice", TSecretKind::Priv},
        {"127.0.0.1", 1161, "alice", TSecretKind::Auth},
        {"127.0.0.2", 161, "alice", TSecretKind::Auth},
        {"127.0.0.1", 161, "alice ", TSecretKind::Auth},
        {"127.0.0.1", 161, "Alice", TSecretKind::Auth},
    };
    static const char octets[] = "alice's \0\xff\x80 passphrase";
    const std::string secret(octets, sizeof octets - 1);
    ASSERT_EQ(ReadFrom(store, key).Status, TSecretStatus::NotFound);
    const TSecretResult stored = StoreIn(store, key, secret);
    ASSERT_EQ(stored.Status, TSecretStatus::Done) << stored.Reason.toStdString();
    for (const TSecretKey& other : others)
        EXPECT_EQ(ReadFrom(store, other).Status, TSecretStatus::NotFound) << other.User;

    const TSecretResult read = ReadFrom(store, key);
    ASSERT_EQ(read.Status, TSecretStatus::Done) << read.Reason.toStdString();
    EXPECT_EQ(read.Secret, secret);
    EXPECT_TRUE(read.Reason.isEmpty());

    ASSERT_EQ(StoreIn(store, key, "a second passphrase").Status, TSecretStatus::Done);
    EXPECT_EQ(ReadFrom(store, key).Secret, "a second passphrase");

    EXPECT_EQ(RemoveFrom(store, key).Status, TSecretStatus::Done);
    EXPECT_EQ(ReadFrom(store, key).Status, TSecretStatus::NotFound);
    EXPECT_EQ(RemoveFrom(store, key).Status, TSecretStatus::Done);
}

// The entry is the Secret Service's (secret-tool finds it), and no file under
// HOME holds the passphrase as it is: no plain-text fallback was written.
TEST(SecretStoreTest, KeepsThePassphraseInTheSecretServiceOnly) {
    TSecretStore store(QStringLiteral("Tolvane test"));
    const TSecretKey key{"127.0.0.1", 161, "bob", TSecretKind::Priv};
    const std::string secret = "bob's distinctive priv passphrase";
    ASSERT_EQ(StoreIn(store, key, secret).Status, TSecretStatus::Done);

    QProcess search;
    search.setProcessChannelMode(QProcess::MergedChannels); // it prints attributes on stderr
    search.start(QStringLiteral("secret-tool"),
                 {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("user"),
                  SecretEntryName(key)});
    ASSERT_TRUE(search.waitForFinished(10000));
    const QByteArray found = search.readAllStandardOutput();
    EXPECT_TRUE(found.contains("attribute.user = " + SecretEntryName(key).toUtf8())) << found.data();
    // QtKeychain hands octets to the service in base64.
    EXPECT_TRUE(found.contains("secret = " + QByteArray::fromStdString(secret).toBase64()));
    EXPECT_EQ(FilesHolding(QByteArray::fromStdString(secret)), QStringList());
    EXPECT_EQ(FilesHolding(QByteArray::fromStdString(secret).toBase64()), QStringList());
    EXPECT_EQ(RemoveFrom(store, key).Status, TSecretStatus::Done);
}
