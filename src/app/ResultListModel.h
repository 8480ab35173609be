#pragma once
// The result list behind ListView1: rows of octet strings exactly as the row
// builder made them. The view shows them decoded from the locale's encoding;
// export and copy read the octets themselves, so nothing is lost on the way
// from the agent to a file.

#include "core/ResultRow.h"

#include <QAbstractTableModel>
#include <string>
#include <string_view>
#include <vector>

class TResultListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit TResultListModel(std::vector<std::string> captions, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Removes every row and gives their memory back.
    void Clear();
    // Appends the rows in one insertion, so the view lays itself out once.
    void AppendRows(TResultRows&& rows);

    const TResultRows& Rows() const { return FRows; }
    const std::vector<std::string>& Captions() const { return FCaptions; }
    // The octets of one cell: column 0 is the caption, the others the
    // sub-items; a sub-item the row does not have is empty.
    std::string_view CellText(int row, int column) const;

private:
    std::vector<std::string> FCaptions;
    TResultRows FRows;
};
