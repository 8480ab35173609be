// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MibProblemsWindow.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

// Shows the problems of a load as a flat three-column list that SetProblems replaces as a whole,
// whether or not the window is visible.
TMibProblemsWindow::TMibProblemsWindow(QWidget* parent) : QDialog(parent) {
    setObjectName("MibProblemsForm");
    setWindowTitle("MIB Problems");
    auto* layout = new QVBoxLayout(this);
    FList = new QTreeWidget(this);
    FList->setObjectName("lvMibProblems");
    FList->setHeaderLabels({"File", "Line", "Message"});
    FList->setRootIsDecorated(false);
    layout->addWidget(FList);
    resize(640, 300);
}

void TMibProblemsWindow::SetProblems(const std::vector<TMibProblem>& problems) {
    FList->clear();
    QList<QTreeWidgetItem*> items;
    for (const TMibProblem& problem : problems) {
        // File names and messages come from outside: shown as plain text.
        items.append(new QTreeWidgetItem(
            {QString::fromLocal8Bit(problem.File.data(), static_cast<qsizetype>(problem.File.size())),
             problem.Line ? QString::number(problem.Line) : QString(),
             QString::fromLocal8Bit(problem.Message.data(), static_cast<qsizetype>(problem.Message.size()))}));
    }
    // The items are made without a parent and handed over in one call, which gives the tree
    // ownership of them; until then nothing else would delete them.
    FList->addTopLevelItems(items);
    FList->resizeColumnToContents(0);
}
