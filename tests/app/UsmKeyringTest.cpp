// SPDX-License-Identifier: GPL-3.0-or-later
// The window's "Remember passphrases" against gnome-keyring-daemon on a
// private session bus (support/keyring-run): an answered run stores the
// passphrases, a new window reads them back when the host is picked, and
// unticking the box deletes them.
#include "UsmWindowSupport.h"
#include "platform/SecretStore.h"
#include "support/SnmpdProcess.h"

#include <QElapsedTimer>
#include <QTest>

using namespace testsupport;
using namespace windowtest;

namespace {

// What the store holds for the window's user on 127.0.0.1, once it answered.
TSecretStatus StoredStatus(TSecretKind kind, std::string* secret = nullptr) {
    TSecretStore store;
    std::optional<TSecretStatus> status;
    store.Read({"127.0.0.1", 161, WindowUser.name, kind}, [&](const TSecretResult& result) {
        status = result.Status;
        if (secret) *secret = result.Secret;
    });
    QElapsedTimer timer;
    timer.start();
    while (!status && timer.elapsed() < 20000)
        QTest::qWait(20);
    return status.value_or(TSecretStatus::Failed);
}

class UsmKeyringTest : public WindowFixture {};

TEST_F(UsmKeyringTest, RememberedPassphrasesComeBackAndGoWhenUnticked) {
    SnmpdOptions options;
    const UsmUser users[] = {WindowUser};
    options.extraConfigLines = CreateUserLines(users);
    SnmpdProcess agent(options);
    TypeUser(*FForm, WindowUser);
    TUsmParts(*FForm).Remember->setChecked(true);
    W().cbxHost->setEditText("127.0.0.1");
    W().cbxOID->setEditText("1.3.6.1.2.1.1.5.0");
    W().acGet->trigger();
    WaitUntilIdle(*FForm);
    ASSERT_EQ(ShownRows(*FForm).size(), 1u);
    std::string secret;
    EXPECT_EQ(StoredStatus(TSecretKind::Auth, &secret), TSecretStatus::Done);
    EXPECT_EQ(secret, AuthPassphrase(WindowUser));
    EXPECT_EQ(StoredStatus(TSecretKind::Priv, &secret), TSecretStatus::Done);
    EXPECT_EQ(secret, PrivPassphrase(WindowUser));
    FForm->close();

    // A new run knows no passphrase but the store's.
    OpenWindow();
    const TUsmParts usm(*FForm);
    SelectV3(W());
    emit W().cbxHost->textActivated("127.0.0.1");
    QElapsedTimer timer;
    timer.start();
    while (usm.PrivPassphrase->text().isEmpty() && timer.elapsed() < 20000)
        QTest::qWait(20);
    EXPECT_EQ(usm.AuthPassphrase->text().toStdString(), AuthPassphrase(WindowUser));
    EXPECT_EQ(usm.PrivPassphrase->text().toStdString(), PrivPassphrase(WindowUser));
    EXPECT_TRUE(usm.Remember->isChecked());

    usm.Remember->click();
    EXPECT_EQ(StoredStatus(TSecretKind::Auth), TSecretStatus::NotFound);
    EXPECT_EQ(StoredStatus(TSecretKind::Priv), TSecretStatus::NotFound);
}

} // namespace
