// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/QueryPanel.h"

#include "app/HistoryComboBox.h"
#include "app/VersionBox.h"
#include "core/Exceptions.h"
#include "mib/ObjectCatalog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <algorithm>
#include <optional>

namespace {

// The least room between a label and the box it names.
constexpr int LabelGap = 2;

std::string TypedText(const QComboBox* combo) {
    return combo->currentText().toLocal8Bit().toStdString();
}

// The history lists draw their entries at a fixed height.
class TFixedHeightDelegate : public QStyledItemDelegate {
public:
    TFixedHeightDelegate(int height, QObject* parent)
        : QStyledItemDelegate(parent), FHeight(height) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), FHeight};
    }

private:
    int FHeight;
};

// A label ends before the box it names: one that reached over the box would
// take the clicks meant for its left edge. Text in a stand-in font that runs
// wider than the designed one is narrowed until it fits.
void FitBeside(QLabel* label, const QWidget* box) {
    const int room = box->x() - label->x() - LabelGap;
    label->adjustSize();
    QFont font = label->font();
    int stretch = font.stretch() == QFont::AnyStretch ? int(QFont::Unstretched) : font.stretch();
    while (label->width() > room && stretch > QFont::UltraCondensed) {
        font.setStretch(--stretch);
        label->setFont(font);
        label->adjustSize();
    }
    label->resize(std::min(label->width(), room), label->height());
}

} // namespace

TQueryPanel::TQueryPanel(QWidget* parent) : QFrame(parent) {
    setObjectName("Panel1");
    setFixedHeight(73);

    // The boxes are created in this order: the settings file keeps their
    // histories in the window's component order.
    FHost = CreateHistoryBox("cbxHost", "127.0.0.1", 80, 40);
    FCommunity = CreateHistoryBox("cbxCommunity", "tarnel", 80, 8);
    FOID = CreateHistoryBox("cbxOID", "1.3.6.1.2.1.1.1.0", 320, 8);

    FCommunityLabel = CreateLabel("lblCommunity", "&Community:", 8, 12, FCommunity);
    // Alt+H focusing the host box is our choice; the label names no box of
    // its own otherwise and would show its "&".
    CreateLabel("lblHost", "&Host:", 8, 44, FHost);
    CreateLabel("lblOID", "&OID:", 248, 12, FOID);

    // Made after the history boxes, so their order in the settings file stays.
    FVersion = new TVersionBox(this);
    FVersion->setObjectName("cbxVersion");
    FVersion->setGeometry(320, 40, 57, 24);
    CreateLabel("lblVersion", "&Version:", 248, 44, FVersion);

    setTabOrder(FCommunity, FHost);
    setTabOrder(FHost, FOID);
    setTabOrder(FOID, FVersion);
    connect(FHost, &QComboBox::textActivated, this, &TQueryPanel::HostPicked);
}

QComboBox* TQueryPanel::CreateHistoryBox(const char* name, const QString& text, int left,
                                         int top) {
    auto* combo = new QComboBox(this);
    combo->setObjectName(name);
    MakeHistoryBox(combo);
    // The histories change only through the commands and the Delete key.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setItemDelegate(new TFixedHeightDelegate(16, combo));
    combo->setGeometry(left, top, 145, 24);
    combo->setEditText(text);
    combo->installEventFilter(this);
    combo->view()->installEventFilter(this);
    return combo;
}

QLabel* TQueryPanel::CreateLabel(const char* name, const QString& text, int left, int top,
                                 QWidget* box) {
    auto* label = new QLabel(text, this);
    label->setObjectName(name);
    label->move(left, top);
    label->setBuddy(box);
    FitBeside(label, box);
    return label;
}

std::string TQueryPanel::Community() const {
    return TypedText(FCommunity);
}

std::string TQueryPanel::Host() const {
    return TypedText(FHost);
}

TSnmpVersion TQueryPanel::Version() const {
    return FVersion->Version();
}

std::string TQueryPanel::RequestedOID(TQueryCommand command, const TObjectCatalog& catalog) const {
    return ::RequestedOID(command, TypedText(FOID), catalog);
}

void TQueryPanel::SetOIDText(const QString& text) {
    FOID->setEditText(text);
}

void TQueryPanel::SetCommunityShown(bool shown) {
    FCommunity->setVisible(shown);
    FCommunityLabel->setVisible(shown);
}

void TQueryPanel::RememberTexts() {
    for (QComboBox* box : {FCommunity, FHost, FOID})
        UpdateHistory(box);
}

void TQueryPanel::UpdateHistory(QComboBox* box) {
    const QString text = box->currentText();
    const int found = box->findText(text, Qt::MatchFixedString); // letter case ignored
    if (found < 0) {
        box->insertItem(0, text);
    } else if (found > 0) {
        const QString stored = box->itemText(found);
        box->removeItem(found);
        box->insertItem(0, stored);
    }
    box->setCurrentIndex(0);
    box->setEditText(box->itemText(0));
}

void TQueryPanel::SetInputEnabled(bool enabled) {
    // A disabled box gives up the focus; it comes back when the command ends.
    if (!enabled)
        FFocusBefore = isAncestorOf(QApplication::focusWidget()) ? QApplication::focusWidget()
                                                                 : nullptr;
    for (QComboBox* box : {FHost, FCommunity, FOID, static_cast<QComboBox*>(FVersion)}) {
        // An open list would put its entry into a box while the command runs.
        if (!enabled) box->hidePopup();
        // The completion list is a window of its own, not disabled with its box.
        if (const QCompleter* completer = box->completer()) {
            if (!enabled) completer->popup()->hide();
            completer->popup()->setEnabled(enabled);
        }
        box->setEnabled(enabled);
    }
    if (enabled && FFocusBefore) FFocusBefore->setFocus();
}

QWidget* TQueryPanel::FirstInTabOrder() const {
    return FCommunity;
}

void TQueryPanel::RemoveHighlightedHistoryEntry(QComboBox* box) {
    if (!box->view()->isVisible()) return;
    const int itemIndex = box->view()->currentIndex().row();
    if (itemIndex < 0) return;
    // Removing the highlighted entry must not change what the box shows.
    const QString text = box->currentText();
    RemoveShownHistoryItem(box, itemIndex);
    box->setEditText(text);
}

bool TQueryPanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QFrame::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    for (QComboBox* box : {FHost, FCommunity, FOID}) {
        // Enter in a box runs Get; the box's edit field hands the key on.
        if (watched == box && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            emit GetRequested();
            return true;
        }
        if (watched == box->view() && key->key() == Qt::Key_Delete) {
            RemoveHighlightedHistoryEntry(box);
            // Not consumed: the box's edit field handles the key as usual.
            QKeyEvent copy(QEvent::KeyPress, Qt::Key_Delete, key->modifiers());
            QCoreApplication::sendEvent(box->lineEdit(), &copy);
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}
