// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The version 3 part of the query panel: the user, the security level, the
// protocols and passphrases, the context. Shown in place of the Community box
// while the Version box says 3; the window grows by its height and shrinks
// back. Each host keeps its user, level, protocols and context (the settings
// file holds them, never a passphrase); picking the host from its history
// brings them back, with the passphrases of this run or of the secret store.

#include "io/UsmHosts.h"
#include "snmp/SnmpV3Session.h"

#include <QComboBox>
#include <QFrame>
#include <vector>

class QCheckBox;
class QLineEdit;
class TPassphraseKeeper;
class TQueryPanel;

// A box of fixed choices: its own class, so that the settings file never
// takes it for a history box.
class TUsmChoiceBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
};

class TUsmPanel : public QFrame {
    Q_OBJECT

public:
    // Joins the query panel: follows its Version box and host picks and
    // comes after it in the tab order. The empty fields take the defaults of
    // net-snmp's snmp.conf.
    TUsmPanel(TQueryPanel* queryPanel, QWidget* parent);

    // The credentials of the next command; raises for a passphrase that is
    // too short or a context engine ID that is not hex, before anything is sent.
    TUsmCredentials Credentials() const;
    // A command as this user on host was answered: the host keeps the fields,
    // the program its passphrases.
    void CommandAnswered(const std::string& host);
    void SetInputEnabled(bool enabled);

    // What the settings file keeps; set after a load, which fills the fields
    // of the host shown.
    const std::vector<TUsmHost>& HostSettings() const { return FHosts; }
    void SetHostSettings(std::vector<TUsmHost> hosts);

signals:
    void StatusMessage(const QString& text);

private:
    void Build();
    void LevelChanged();
    void VersionChanged();
    void HostPicked();
    void FillPassphrases();
    void RememberClicked(bool ticked);
    void ApplyNetSnmpDefaults();
    TUsmHost* HostEntry(const std::string& host);
    std::string User() const;

    TQueryPanel* FQueryPanel;
    TPassphraseKeeper* FKeeper;
    std::vector<TUsmHost> FHosts;
    QLineEdit* FUser = nullptr;
    QComboBox* FLevel = nullptr;
    QComboBox* FAuth = nullptr;
    QLineEdit* FAuthPassphrase = nullptr;
    QComboBox* FPriv = nullptr;
    QLineEdit* FPrivPassphrase = nullptr;
    QLineEdit* FContext = nullptr;
    QLineEdit* FContextEngineId = nullptr;
    QCheckBox* FRemember = nullptr;
};
