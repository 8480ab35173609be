// SPDX-License-Identifier: GPL-3.0-or-later
// The secret store where no session bus answers (DBUS_SESSION_BUS_ADDRESS
// names a socket that does not exist): every call fails with the reason the
// user reads, and nothing is written in the clear instead.
#include "SecretStoreWaiter.h"

#include <QDir>
#include <QTemporaryDir>

TEST(SecretStoreNoBusTest, SaysNoStoreRunsAndKeepsNothing) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tolvane-no-bus");
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toLocal8Bit());
    TSecretStore store(QStringLiteral("Tolvane test"));
    const TSecretKey key{"127.0.0.1", 161, "alice", TSecretKind::Auth};

    const TSecretResult stored =
        Await([&](auto done) { store.Store(key, "alice's passphrase", done); });
    EXPECT_EQ(stored.Status, TSecretStatus::Failed);
    // The middle is the system's own text for the missing socket.
    const std::string opening = "The desktop's secret store did not answer (";
    EXPECT_EQ(stored.Reason.toStdString().substr(0, opening.size()), opening);
    EXPECT_TRUE(stored.Reason.endsWith(QStringLiteral("): the passphrase is kept in memory only")))
        << stored.Reason.toStdString();
    const TSecretResult read = Await([&](auto done) { store.Read(key, done); });
    EXPECT_EQ(read.Status, TSecretStatus::Failed);
    EXPECT_TRUE(read.Reason.endsWith(QStringLiteral("): the passphrase must be typed")))
        << read.Reason.toStdString();
    EXPECT_TRUE(read.Secret.empty());
    EXPECT_TRUE(QDir(home.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden)
                    .isEmpty());
}
