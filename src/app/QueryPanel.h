// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The query panel: the Community, Host and OID boxes with their histories and
// the Version box. It hands out what the user typed and takes the texts that
// ran into the histories; Enter in a box asks for a Get.

#include "app/QueryDriver.h"

#include <QFrame>
#include <QPointer>
#include <string>

class QComboBox;
class QKeyEvent;
class QLabel;
class TObjectCatalog;
class TVersionBox;

class TQueryPanel : public QFrame {
    Q_OBJECT

public:
    explicit TQueryPanel(QWidget* parent);
    ~TQueryPanel() override;

    std::string Community() const;
    std::string Host() const;
    TSnmpVersion Version() const;
    // The OID the OID box names: an OID as typed, or a name of the OID list
    // turned into its OID; a text that is neither raises.
    std::string RequestedOID(TQueryCommand command, const TObjectCatalog& catalog) const;
    void SetOIDText(const QString& text);
    // Version 3 has no community: the box and its label hide.
    void SetCommunityShown(bool shown);

    // The texts that ran go to the top of their histories.
    void RememberTexts();
    // While a command runs, the boxes take no input.
    void SetInputEnabled(bool enabled);

    // The boxes in their tab order, for the window's own.
    QWidget* FirstInTabOrder() const;
    TVersionBox* VersionBox() const { return FVersion; }
    QComboBox* OIDBox() const { return FOID; }

signals:
    void GetRequested();
    // The user chose an entry of the Host history.
    void HostPicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QComboBox* CreateHistoryBox(const char* name, const QString& text, int left, int top);
    QLabel* CreateLabel(const char* name, const QString& text, int left, int top, QWidget* box);
    // Delete on an entry of a dropped-down history removes that entry.
    static void RemoveHighlightedHistoryEntry(QComboBox* box);
    static void UpdateHistory(QComboBox* box);
    // Alt and a label's underlined letter: the open lists close and the
    // label's box takes the focus. True when a label has that letter.
    bool FocusLabelBuddy(const QKeyEvent* key);

    QComboBox* FHost = nullptr;
    QComboBox* FCommunity = nullptr;
    QLabel* FCommunityLabel = nullptr;
    QComboBox* FOID = nullptr;
    TVersionBox* FVersion = nullptr;
    QPointer<QWidget> FFocusBefore; // where the focus was when a command began
    QMetaObject::Connection FFocusWatch;
};
