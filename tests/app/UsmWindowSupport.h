// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The version 3 part of the window, found by object name, and the snmpd user
// the window tests log in as.

#include "WindowTestSupport.h"
#include "app/VersionBox.h"
#include "support/UsmUsers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace windowtest {

// Gives the window tests one login and the means to type it. TUsmParts looks up the version 3
// widgets by object name, SelectV3 switches the version box, and TypeUser uses both to fill in a
// user. WindowUser also goes into the agent's configuration and the tools' arguments, so all sides
// agree on name, protocols and passphrases.
inline const testsupport::UsmUser WindowUser = {"winuser",     TSecurityLevel::AuthPriv,
                                                TAuthProtocol::Sha256, "SHA-256",
                                                TPrivProtocol::Aes128, "AES"};

struct TUsmParts {
    explicit TUsmParts(const QWidget& form) {
        // The pointer argument carries only the widget type; its null value is never used. A name
        // that is missing or belongs to another type fails the test without stopping it, and the
        // member stays null.
        const auto find = [&form](auto* type, const char* name) {
            auto* found = form.findChild<std::remove_pointer_t<decltype(type)>*>(name);
            EXPECT_NE(found, nullptr) << name;
            return found;
        };
        Panel = find(static_cast<QWidget*>(nullptr), "UsmPanel1");
        User = find(static_cast<QLineEdit*>(nullptr), "edtUser");
        Level = find(static_cast<QComboBox*>(nullptr), "cbxLevel");
        Auth = find(static_cast<QComboBox*>(nullptr), "cbxAuthProtocol");
        AuthPassphrase = find(static_cast<QLineEdit*>(nullptr), "edtAuthPassphrase");
        Priv = find(static_cast<QComboBox*>(nullptr), "cbxPrivProtocol");
        PrivPassphrase = find(static_cast<QLineEdit*>(nullptr), "edtPrivPassphrase");
        Context = find(static_cast<QLineEdit*>(nullptr), "edtContext");
        ContextEngineId = find(static_cast<QLineEdit*>(nullptr), "edtContextEngineId");
        Remember = find(static_cast<QCheckBox*>(nullptr), "chkRememberPassphrases");
    }
    QWidget* Panel;
    QLineEdit* User;
    QComboBox* Level;
    QComboBox* Auth;
    QLineEdit* AuthPassphrase;
    QComboBox* Priv;
    QLineEdit* PrivPassphrase;
    QLineEdit* Context;
    QLineEdit* ContextEngineId;
    QCheckBox* Remember;
};

inline void SelectV3(const TWindowParts& parts) {
    // findText gives -1 when no entry reads exactly 3, which would leave the box with nothing
    // selected.
    parts.cbxVersion->setCurrentIndex(parts.cbxVersion->findText("3"));
}

// Logs the window in as user: version 3 and every field the user has.
inline void TypeUser(const QWidget& form, const testsupport::UsmUser& user) {
    // The cast is unchecked, so form has to be a TMainWindow.
    SelectV3(TWindowParts(static_cast<const TMainWindow&>(form)));
    const TUsmParts usm(form);
    usm.User->setText(user.name);
    usm.Level->setCurrentText(SecurityLevelName(user.level));
    if (user.auth != TAuthProtocol::None) {
        // The box has no entry for None, so the index is one below the enum value: SHA-256 stands
        // at index 3, so Sha256 must be 4. The box has to keep the enum's order.
        usm.Auth->setCurrentIndex(static_cast<int>(user.auth) - 1);
        usm.AuthPassphrase->setText(QString::fromStdString(testsupport::AuthPassphrase(user)));
    }
    if (user.priv != TPrivProtocol::None) {
        usm.Priv->setCurrentIndex(static_cast<int>(user.priv) - 1);
        usm.PrivPassphrase->setText(QString::fromStdString(testsupport::PrivPassphrase(user)));
    }
}

} // namespace windowtest
