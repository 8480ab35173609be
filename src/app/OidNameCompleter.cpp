// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/OidNameCompleter.h"

#include "mib/LoadedModules.h"

#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QStringListModel>

namespace {

// Enough to choose from; more only slows each key.
constexpr size_t OfferedNames = 50;

} // namespace

TOidNameCompleter::TOidNameCompleter(QComboBox* box)
    : QObject(box), FBox(box), FCompleter(new QCompleter(this)), FList(new QStringListModel(this)) {
    FCompleter->setModel(FList);
    FCompleter->setCaseSensitivity(Qt::CaseInsensitive);
    FCompleter->setCompletionMode(QCompleter::PopupCompletion);
    FCompleter->setObjectName("OidNameCompleter");
    box->setCompleter(FCompleter);
    // The box must be editable already, as lineEdit() is null otherwise. textEdited comes from the
    // user's edits and not from setText, so text set by the program opens no popup.
    connect(box->lineEdit(), &QLineEdit::textEdited, this, &TOidNameCompleter::Offer);
}

void TOidNameCompleter::Offer(const QString& text) {
    QStringList offered;
    for (int i = 0; i < FBox->count(); ++i)
        if (FBox->itemText(i).startsWith(text, Qt::CaseInsensitive)) offered.append(FBox->itemText(i));
    // An empty text begins every name, so the loaded names are left out for it; the list then
    // holds the whole history, but no popup opens.
    if (FModules && !text.isEmpty()) {
        const std::string typed = text.toLocal8Bit().toStdString();
        for (const std::string& name : FModules->NamesStartingWith(typed, OfferedNames)) {
            const QString shown = QString::fromLocal8Bit(name.data(), static_cast<qsizetype>(name.size()));
            // A name that the history already gave, in whatever case, is not offered twice.
            if (!offered.contains(shown, Qt::CaseInsensitive)) offered.append(shown);
        }
    }
    FList->setStringList(offered);
    // The completer filters the list by this prefix, so both are set before the popup opens.
    FCompleter->setCompletionPrefix(text);
    if (!text.isEmpty() && !offered.isEmpty()) FCompleter->complete();
}
