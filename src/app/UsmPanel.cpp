// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/UsmPanel.h"

#include "app/PassphraseKeeper.h"
#include "app/QueryPanel.h"
#include "app/VersionBox.h"
#include "core/Exceptions.h"
#include "snmp/NetSnmpDefaults.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <openssl/crypto.h>

namespace {

// As net-snmp's tools: RFC 3414 11.2 asks for at least 8 characters.
constexpr qsizetype MinPassphraseLength = 8;

// The text in the local 8-bit encoding, the one ShownText reads back, so that a value taken from a
// box and put back later shows unchanged.
std::string TypedText(const QLineEdit* edit) {
    return edit->text().toLocal8Bit().toStdString();
}

QString ShownText(const std::string& text) {
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

// A passphrase leaves the box only into a buffer that is wiped after use.
std::string Passphrase(const QLineEdit* edit) {
    QByteArray octets = edit->text().toLocal8Bit();
    std::string text(octets.constData(), static_cast<size_t>(octets.size()));
    // OPENSSL_cleanse and not memset, because a compiler may drop a memset on a buffer that is
    // about to be freed. An empty array has nothing to wipe.
    if (!octets.isEmpty()) OPENSSL_cleanse(octets.data(), static_cast<size_t>(octets.size()));
    return text;
}

// Replaces whatever the box holds, with an empty text too: filling in passphrases with an empty
// one clears the box.
void SetPassphrase(QLineEdit* edit, const std::string& text) {
    edit->setText(ShownText(text));
}

// Two hex digits an octet, an optional "0x" before them.
std::string EngineIdOctets(const std::string& typed) {
    // The prefix is cut from a copy, so that the message below can quote the text as typed. An
    // empty text, or "0x" alone, passes the check and gives no octets.
    std::string hex = typed;
    if (hex.size() >= 2 && hex[0] == '0' && (hex[1] == 'x' || hex[1] == 'X')) hex.erase(0, 2);
    // An odd number of digits would leave half an octet. The cast is needed because isxdigit is
    // undefined for a negative char, which a letter outside ASCII can be.
    const bool valid = hex.size() % 2 == 0 &&
                       std::all_of(hex.begin(), hex.end(), [](char c) { return std::isxdigit(uint8_t(c)); });
    if (!valid)
        throw Exception("The context engine ID \"" + typed +
                        "\" is not hex digits, two for each octet");
    std::string octets;
    // "0x80001f" has become "80001f" here and gives three octets: 0x80, 0x00 and 0x1f. The check
    // above leaves stoi nothing to throw on.
    for (size_t i = 0; i < hex.size(); i += 2)
        octets.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return octets;
}

// The items keep the order of the array. Callers turn the index of the level and protocol boxes
// into enum values, so the arrays and the enums must be changed together.
template <size_t N> QComboBox* NamesBox(const char* name, const char* const (&names)[N], QWidget* parent) {
    auto* box = new TUsmChoiceBox(parent);
    box->setObjectName(name);
    for (const char* item : names)
        box->addItem(QLatin1String(item));
    return box;
}

// A name the box doesn't list leaves the current choice as it is. A changed choice emits
// currentIndexChanged, so selecting a level also runs LevelChanged.
void Select(QComboBox* box, const std::string& name) {
    const int index = box->findText(QString::fromStdString(name));
    if (index >= 0) box->setCurrentIndex(index);
}

} // namespace

// Build comes first, since the connections need the fields it creates. The fixed height set near
// the end is what VersionChanged later adds to the window or takes from it.
TUsmPanel::TUsmPanel(TQueryPanel* queryPanel, QWidget* parent)
    : QFrame(parent), FQueryPanel(queryPanel),
      FKeeper(new TPassphraseKeeper(QStringLiteral("Tolvane"), this)) {
    setObjectName("UsmPanel1");
    Build();
    connect(FKeeper, &TPassphraseKeeper::StatusMessage, this, &TUsmPanel::StatusMessage);
    connect(FLevel, &QComboBox::currentIndexChanged, this, &TUsmPanel::LevelChanged);
    // clicked and not toggled: HostPicked ticks or clears the box by code, and that must not run
    // RememberClicked, which makes the keeper forget passphrases.
    connect(FRemember, &QCheckBox::clicked, this, &TUsmPanel::RememberClicked);
    // editingFinished comes from the user's typing only; code that sets the name has to call
    // FillPassphrases itself, as HostPicked does.
    connect(FUser, &QLineEdit::editingFinished, this, &TUsmPanel::FillPassphrases);
    connect(queryPanel->VersionBox(), &QComboBox::currentIndexChanged, this,
            &TUsmPanel::VersionChanged);
    connect(queryPanel, &TQueryPanel::HostPicked, this, &TUsmPanel::HostPicked);
    ApplyNetSnmpDefaults();
    // Called directly because the signal comes only when the index changes: with defaults that
    // leave the first level selected, nothing else would set which fields are enabled.
    LevelChanged();
    setFixedHeight(sizeHint().height());
    // The window is not sized yet: it makes room for what is shown.
    const bool shown = queryPanel->Version() == TSnmpVersion::V3;
    setVisible(shown);
    // The community box and this panel take turns: version 3 shows the panel, the other versions
    // the community.
    queryPanel->SetCommunityShown(!shown);
}

void TUsmPanel::Build() {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 0, 8, 6);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    const auto edit = [this](const char* name, bool secret) {
        auto* field = new QLineEdit(this);
        field->setObjectName(name);
        if (secret) field->setEchoMode(QLineEdit::Password);
        return field;
    };
    FUser = edit("edtUser", false);
    FLevel = NamesBox("cbxLevel", UsmLevelNames, this);
    FAuth = NamesBox("cbxAuthProtocol", UsmAuthNames, this);
    FAuthPassphrase = edit("edtAuthPassphrase", true);
    FPriv = NamesBox("cbxPrivProtocol", UsmPrivNames, this);
    FPrivPassphrase = edit("edtPrivPassphrase", true);
    FContext = edit("edtContext", false);
    FContextEngineId = edit("edtContextEngineId", false);
    FRemember = new QCheckBox("Re&member passphrases", this);
    FRemember->setObjectName("chkRememberPassphrases");

    struct TRow {
        const char* Name;
        const char* Text;
        QWidget* Field;
    };
    const TRow rows[] = {
        {"lblUser", "&User:", FUser},
        {"lblLevel", "Security &level:", FLevel},
        {"lblAuthProtocol", "&Authentication:", FAuth},
        {"lblAuthPassphrase", "&Passphrase:", FAuthPassphrase},
        {"lblPrivProtocol", "P&rivacy:", FPriv},
        {"lblPrivPassphrase", "Passphras&e:", FPrivPassphrase},
        {"lblContext", "Co&ntext:", FContext},
        {"lblContextEngineId", "Context en&gine ID:", FContextEngineId},
    };
    int index = 0;
    // The tab order goes on from the version box, through the fields in the order of the rows
    // above, to the check box.
    QWidget* previous = FQueryPanel->VersionBox();
    for (const TRow& row : rows) {
        auto* label = new QLabel(row.Text, this);
        label->setObjectName(row.Name);
        // With a buddy, the letter after "&" in the label moves the focus to the field.
        label->setBuddy(row.Field);
        // Two pairs of label and field share a grid row: index 5 goes to row 2, its label in
        // column 2 and its field in column 3.
        grid->addWidget(label, index / 2, (index % 2) * 2);
        grid->addWidget(row.Field, index / 2, (index % 2) * 2 + 1);
        setTabOrder(previous, row.Field);
        previous = row.Field;
        ++index;
    }
    // After eight fields index is 8, so the check box gets row 4 to itself, from the first field
    // column to the right edge.
    grid->addWidget(FRemember, index / 2, 1, 1, 3);
    setTabOrder(previous, FRemember);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
}

// Only enables and disables: a field the level doesn't use keeps its content for when the level is
// raised again.
void TUsmPanel::LevelChanged() {
    const auto level = static_cast<TSecurityLevel>(FLevel->currentIndex());
    const bool auth = level != TSecurityLevel::NoAuthNoPriv;
    const bool priv = level == TSecurityLevel::AuthPriv;
    for (QWidget* field : {static_cast<QWidget*>(FAuth), static_cast<QWidget*>(FAuthPassphrase)})
        field->setEnabled(auth);
    for (QWidget* field : {static_cast<QWidget*>(FPriv), static_cast<QWidget*>(FPrivPassphrase)})
        field->setEnabled(priv);
}

void TUsmPanel::VersionChanged() {
    const bool shown = FQueryPanel->Version() == TSnmpVersion::V3;
    FQueryPanel->SetCommunityShown(!shown);
    // isVisibleTo also gives the right answer while the window itself is not on screen, where
    // isVisible would be false. Switching between two versions that both hide the panel ends here,
    // without a resize.
    if (shown == isVisibleTo(window())) return;
    // The window takes the panel's room from outside, so the list keeps its
    // height; a maximized window has none to give. Its height is taken first:
    // showing the panel may already stretch the window to its new minimum.
    QWidget* form = window();
    const int before = form->height();
    setVisible(shown);
    if (form->isMaximized() || form->isFullScreen()) return;
    // A hidden panel leaves the window's minimum only once the layouts know.
    for (QWidget* holder : {parentWidget(), form})
        if (holder && holder->layout()) holder->layout()->activate();
    // With a panel 120 high, a window of 500 grows to 620, and shrinks back to 500 when the panel
    // is hidden.
    form->resize(form->width(), before + (shown ? height() : -height()));
}

std::string TUsmPanel::User() const {
    return TypedText(FUser);
}

// Reads only what the chosen level uses; protocols and passphrases beyond it keep their initial
// values even if their boxes hold something. Throws an Exception for a passphrase that is too
// short or a malformed context engine ID, so a caller gets complete credentials or none.
TUsmCredentials TUsmPanel::Credentials() const {
    TUsmCredentials credentials;
    credentials.UserName = User();
    credentials.Level = static_cast<TSecurityLevel>(FLevel->currentIndex());
    if (credentials.Level != TSecurityLevel::NoAuthNoPriv) {
        if (FAuthPassphrase->text().size() < MinPassphraseLength)
            throw Exception("The authentication passphrase must be at least 8 characters long");
        // The box has no item for None, which the enum has before the real protocols: index 0 is
        // the enum value 1. ApplyNetSnmpDefaults subtracts the same 1.
        credentials.Auth = static_cast<TAuthProtocol>(FAuth->currentIndex() + 1);
        credentials.AuthPassphrase = Passphrase(FAuthPassphrase);
    }
    if (credentials.Level == TSecurityLevel::AuthPriv) {
        if (FPrivPassphrase->text().size() < MinPassphraseLength)
            throw Exception("The privacy passphrase must be at least 8 characters long");
        credentials.Priv = static_cast<TPrivProtocol>(FPriv->currentIndex() + 1);
        credentials.PrivPassphrase = Passphrase(FPrivPassphrase);
    }
    credentials.ContextName = TypedText(FContext);
    credentials.ContextEngineId = EngineIdOctets(TypedText(FContextEngineId));
    return credentials;
}

// Null when the host has no entry. The pointer goes into FHosts, so it must not be kept across a
// change of that list.
TUsmHost* TUsmPanel::HostEntry(const std::string& host) {
    const auto found = std::find_if(FHosts.begin(), FHosts.end(),
                                    [&](const TUsmHost& entry) { return entry.Host == host; });
    return found == FHosts.end() ? nullptr : &*found;
}

// Records the panel as it stands at the call, not as it was when the command began. Choices are
// stored by name and the engine ID as typed, the forms in which HostPicked puts them back.
void TUsmPanel::CommandAnswered(const std::string& host) {
    TUsmHost entry;
    entry.Host = host;
    entry.User = User();
    entry.Level = FLevel->currentText().toStdString();
    entry.Auth = FAuth->currentText().toStdString();
    entry.Priv = FPriv->currentText().toStdString();
    entry.Context = TypedText(FContext);
    entry.ContextEngineId = TypedText(FContextEngineId);
    entry.Remember = FRemember->isChecked();
    // The host used last comes first, as in the histories.
    std::erase_if(FHosts, [&](const TUsmHost& old) { return old.Host == host; });
    // The old entry was removed just before, so a host has one entry at most.
    FHosts.insert(FHosts.begin(), entry);

    const auto level = static_cast<TSecurityLevel>(FLevel->currentIndex());
    TUsmPassphrases passphrases;
    // Passphrases the level doesn't use are handed over empty, even when their disabled boxes
    // still hold text.
    if (level != TSecurityLevel::NoAuthNoPriv) passphrases.Auth = Passphrase(FAuthPassphrase);
    if (level == TSecurityLevel::AuthPriv) passphrases.Priv = Passphrase(FPrivPassphrase);
    FKeeper->Keep(host, entry.User, passphrases, entry.Remember);
}

void TUsmPanel::SetInputEnabled(bool enabled) {
    setEnabled(enabled);
}

// The host may already be chosen when the list arrives, so its entry is applied at once.
void TUsmPanel::SetHostSettings(std::vector<TUsmHost> hosts) {
    FHosts = std::move(hosts);
    HostPicked();
}

// A host without an entry leaves all the fields as they are. The user name and the Remember mark
// are put in place before FillPassphrases, which looks passphrases up by host and user.
void TUsmPanel::HostPicked() {
    const TUsmHost* entry = HostEntry(FQueryPanel->Host());
    if (!entry) return;
    FUser->setText(QString::fromStdString(entry->User));
    Select(FLevel, entry->Level);
    Select(FAuth, entry->Auth);
    Select(FPriv, entry->Priv);
    FContext->setText(QString::fromStdString(entry->Context));
    FContextEngineId->setText(QString::fromStdString(entry->ContextEngineId));
    FRemember->setChecked(entry->Remember);
    FillPassphrases();
}

// Passphrases held in memory win. The store is asked only if the host's entry is marked Remember
// and names this same user; otherwise the boxes stay untouched.
void TUsmPanel::FillPassphrases() {
    const std::string host = FQueryPanel->Host();
    const std::string user = User();
    const auto fill = [this](const TUsmPassphrases& passphrases) {
        SetPassphrase(FAuthPassphrase, passphrases.Auth);
        SetPassphrase(FPrivPassphrase, passphrases.Priv);
    };
    if (const TUsmPassphrases* kept = FKeeper->InMemory(host, user)) {
        fill(*kept);
        return;
    }
    const TUsmHost* entry = HostEntry(host);
    if (!entry || !entry->Remember || entry->User != user) return;
    // The store answers later; by then the user may have moved on.
    FKeeper->Load(host, user, [this, host, user, fill](const TUsmPassphrases& passphrases) {
        if (FQueryPanel->Host() == host && User() == user) fill(passphrases);
    });
}

// Ticking only marks the entry; the passphrases reach the keeper with the next CommandAnswered.
// Clearing the tick makes the keeper forget them at once. A host without an entry gets its mark
// from the check box in CommandAnswered.
void TUsmPanel::RememberClicked(bool ticked) {
    const std::string host = FQueryPanel->Host();
    if (TUsmHost* entry = HostEntry(host)) entry->Remember = ticked;
    if (!ticked) FKeeper->Forget(host, User());
}

// A text default goes only into an empty box, while a level, protocol or version given there
// replaces the current choice.
void TUsmPanel::ApplyNetSnmpDefaults() {
    const TNetSnmpDefaults defaults = ReadNetSnmpDefaults(UserNetSnmpConfigPath());
    const auto fillEmpty = [](QLineEdit* field, const std::string& text) {
        if (field->text().isEmpty() && !text.empty()) field->setText(ShownText(text));
    };
    fillEmpty(FUser, defaults.SecurityName);
    fillEmpty(FAuthPassphrase, defaults.AuthPassphrase);
    fillEmpty(FPrivPassphrase, defaults.PrivPassphrase);
    fillEmpty(FContext, defaults.Context);
    if (defaults.Level) FLevel->setCurrentIndex(static_cast<int>(*defaults.Level));
    if (defaults.Auth && *defaults.Auth != TAuthProtocol::None)
        FAuth->setCurrentIndex(static_cast<int>(*defaults.Auth) - 1);
    if (defaults.Priv && *defaults.Priv != TPrivProtocol::None)
        FPriv->setCurrentIndex(static_cast<int>(*defaults.Priv) - 1);
    if (defaults.Version == "3")
        FQueryPanel->VersionBox()->setCurrentIndex(
            FQueryPanel->VersionBox()->findText(QStringLiteral("3")));
}
