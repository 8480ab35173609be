// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The MIB Problems window: each problem of the last load with its file, line
// and message. Not modal; it follows the loads while it is open.

#include "mib/MibCatalogFile.h"

#include <QDialog>
#include <vector>

class QTreeWidget;

class TMibProblemsWindow : public QDialog {
    Q_OBJECT

public:
    explicit TMibProblemsWindow(QWidget* parent);
    void SetProblems(const std::vector<TMibProblem>& problems);

private:
    QTreeWidget* FList = nullptr;
};
