// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MibTreePane.h"

#include "app/MibTreeModel.h"

#include <QFontDatabase>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSplitter>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Shows the loaded MIB objects as a tree, with a filter box above it and a details text below, and
// builds these widgets only when the pane is first made visible. Until then SetModules and
// ShowDetailsOf store what they are given, and Build hands it over; a null FFilter marks the
// unbuilt state. Once built, a name typed into the filter moves the tree's current index, and that
// change fills the details through ShowNode. Clicks leave the pane as signals that carry the
// object's dotted OID, written from all its arcs.
QString DottedOID(const TMibObject& object) {
    return QString::fromStdString(FormatOidArcs(object.Arcs, object.Arcs.size()));
}

} // namespace

TMibTreePane::TMibTreePane(QWidget* parent) : QDockWidget("MIB Tree", parent) {
    setObjectName("MibTreeDock");
}

void TMibTreePane::setVisible(bool visible) {
    // The body is built when the pane is first shown, not with the window:
    // most starts never show it, and its filter box's clear button alone
    // looks through the icon themes on disk.
    if (visible) Build();
    QDockWidget::setVisible(visible);
}

void TMibTreePane::Build() {
    // FFilter is set on the first build and not reset, so later shows make no second set of
    // widgets and connections.
    if (FFilter) return;
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(2, 2, 2, 2);
    FFilter = new QLineEdit(body);
    FFilter->setObjectName("edtMibFilter");
    FFilter->setPlaceholderText("Find a name");
    FFilter->setClearButtonEnabled(true);
    auto* split = new QSplitter(Qt::Vertical, body);
    FModel = new TMibTreeModel(this);
    FTree = new QTreeView(split);
    FTree->setObjectName("tvMibTree");
    FTree->setModel(FModel);
    FTree->setHeaderHidden(true);
    FTree->setUniformRowHeights(true);
    // Trees of vendor MIBs run deep: narrow steps, and a column as wide as
    // its names with a scroll bar rather than names cut short.
    FTree->setIndentation(12);
    FTree->header()->setStretchLastSection(false);
    FTree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    FTree->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    FDetails = new QPlainTextEdit(split);
    FDetails->setObjectName("memMibDetails");
    FDetails->setReadOnly(true);
    FDetails->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Laid out with tabs as snmptranslate -Td lays it out.
    FDetails->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    FDetails->setTabStopDistance(8 * FDetails->fontMetrics().horizontalAdvance(' '));
    layout->addWidget(FFilter);
    layout->addWidget(split, 1);
    setWidget(body);

    connect(FFilter, &QLineEdit::textChanged, this, &TMibTreePane::FindTyped);
    // setModel gives the view a new selection model, so this connection has to come after it.
    connect(FTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { ShowNode(current); });
    connect(FTree, &QTreeView::clicked, this, [this](const QModelIndex& index) {
        if (const TMibObject* object = FModel->ObjectAt(index)) emit OIDChosen(DottedOID(*object));
    });
    // The first press and release of a double-click already count as a click, so OIDChosen goes
    // out before WalkAsked.
    connect(FTree, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) {
        if (const TMibObject* object = FModel->ObjectAt(index)) emit WalkAsked(DottedOID(*object));
    });
    if (FModules) FModel->SetModules(FModules, std::move(FTreeIndex));
    FTreeIndex.reset();
    // FDetails exists by now, so the call fills the text instead of storing the OID again. The
    // reset comes after it because the call reads the OID by reference.
    if (FDetailsOid) ShowDetailsOf(*FDetailsOid);
    FDetailsOid.reset();
}

void TMibTreePane::SetModules(std::shared_ptr<const TLoadedModules> modules,
                              std::shared_ptr<const TMibTreeIndex> tree) {
    FModules = modules;
    FDetailsOid.reset();
    if (!FFilter) {
        FTreeIndex = std::move(tree);
        return;
    }
    FModel->SetModules(std::move(modules), std::move(tree));
    FDetails->clear();
    // The filter's text has not changed, so textChanged will not fire: the search is repeated by
    // hand in the new tree.
    if (!FFilter->text().isEmpty()) FindTyped(FFilter->text());
}

void TMibTreePane::FindTyped(const QString& text) {
    const QModelIndex found = FModel->FindName(text.trimmed());
    // A text that finds nothing leaves the current node and its details as they are.
    if (!found.isValid()) return;
    FTree->setCurrentIndex(found);
    FTree->scrollTo(found, QAbstractItemView::PositionAtCenter);
    // The name in view, not only its row.
    const QRect shown = FTree->visualRect(found);
    QScrollBar* across = FTree->horizontalScrollBar();
    // visualRect counts from the viewport's left edge, in pixels like the bar under
    // ScrollPerPixel. With the bar at 40, the name at 100 and a step of 12 the bar goes to 128,
    // and the name starts 12 pixels in.
    across->setValue(across->value() + shown.left() - FTree->indentation());
}

void TMibTreePane::ShowNode(const QModelIndex& index) {
    const TMibObject* object = FModel->ObjectAt(index);
    FDetails->setPlainText(object ? QString::fromStdString(DescribeLoadedObject(*FModules, *object)) : QString());
}

void TMibTreePane::ShowDetailsOf(const std::string& oid) {
    if (!FDetails) {
        // Each call before the build replaces the OID of the one before, so only the last is
        // shown.
        FDetailsOid = oid;
        return;
    }
    const auto arcs = ParseOidArcs(oid);
    const TLoadedModules::TMatch match =
        FModules && arcs ? FModules->Find(*arcs) : TLoadedModules::TMatch{};
    FDetails->setPlainText(match.Object ? QString::fromStdString(DescribeLoadedObject(*FModules, *match.Object))
                                        : QString());
}
