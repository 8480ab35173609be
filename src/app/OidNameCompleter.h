// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The OID box's popup list: the box's history entries that begin with the
// text typed, then the loaded names that do. Like the history's own list it
// offers, and puts nothing into the text unasked.

#include <QObject>
#include <memory>

class QComboBox;
class QCompleter;
class QStringListModel;
class TLoadedModules;

class TOidNameCompleter : public QObject {
    Q_OBJECT

public:
    explicit TOidNameCompleter(QComboBox* box);
    void SetModules(std::shared_ptr<const TLoadedModules> modules) { FModules = std::move(modules); }

private:
    void Offer(const QString& text);

    QComboBox* FBox;
    QCompleter* FCompleter;
    QStringListModel* FList;
    std::shared_ptr<const TLoadedModules> FModules;
};
