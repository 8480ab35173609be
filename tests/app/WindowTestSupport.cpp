// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowTestSupport.h"

#include "app/Application.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QTreeView>

using namespace testsupport;

namespace windowtest {

std::vector<std::vector<std::string>> ShownRows(const TForm1& form) {
    const QAbstractItemModel* model = form.ListView1->model();
    std::vector<std::vector<std::string>> rows;
    for (int r = 0; r < model->rowCount(); ++r) {
        std::vector<std::string> row;
        for (int c = 0; c < model->columnCount(); ++c)
            row.push_back(model->index(r, c).data().toString().toStdString());
        rows.push_back(row);
    }
    return rows;
}

std::vector<std::string> ShownOIDs(const TForm1& form) {
    std::vector<std::string> oids;
    for (const auto& row : ShownRows(form))
        oids.push_back(row.at(2));
    return oids;
}

QStringList Items(const QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

void WindowFixture::SetUp() {
    InitializeApplication(*qApp);
    ASSERT_TRUE(FFolder.isValid());
    OpenWindow();
}

void WindowFixture::OpenWindow() {
    FForm = std::make_unique<TForm1>();
    FForm->ExecutablePath = FFolder.filePath("tolvane");
    auto desktop = std::make_unique<TRecordingDesktop>();
    FDesktop = desktop.get();
    FForm->Desktop = std::move(desktop);
    FForm->show();
    FForm->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(FForm.get()));
}

void WindowFixture::TearDown() {
    FForm.reset();
    Settle();
}

void WindowFixture::Type(const QString& community, const QString& host, const QString& oid) {
    FForm->cbxCommunity->setEditText(community);
    FForm->cbxHost->setEditText(host);
    FForm->cbxOID->setEditText(oid);
}

void WindowFixture::SetHistory(QComboBox* combo, const QStringList& entries) {
    combo->clear();
    combo->addItems(entries);
}

void WindowFixture::Settle() {
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace windowtest
