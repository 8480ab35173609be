#include "WindowTestSupport.h"

#include "app/Application.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QTreeView>
#include <algorithm>
#include <sstream>

using namespace testsupport;

namespace windowtest {

namespace {

std::vector<unsigned long long> Arcs(const std::string& oid) {
    std::vector<unsigned long long> arcs;
    std::istringstream in(oid);
    std::string arc;
    while (std::getline(in, arc, '.'))
        arcs.push_back(std::stoull(arc));
    return arcs;
}

} // namespace

FakeResponder TableAgent(std::vector<RawBinding> table) {
    std::sort(table.begin(), table.end(),
              [](const RawBinding& a, const RawBinding& b) { return Arcs(a.oid) < Arcs(b.oid); });
    return [table](const std::string& request) -> std::optional<std::string> {
        const auto message = ParseMessage(request);
        if (!message || message->bindings.empty()) return std::nullopt;
        const std::string& asked = message->bindings[0].oid;
        const int64_t id = message->fields.requestId;
        const std::string community = message->fields.community;
        const auto found = std::find_if(table.begin(), table.end(), [&](const RawBinding& b) {
            if (message->fields.pduTag == GetRequestTag) return b.oid == asked;
            return asked.empty() || Arcs(b.oid) > Arcs(asked);
        });
        if (found == table.end())
            return BuildGetResponse({NullBinding(asked)}, 2, 1, id, community);
        return BuildGetResponse({*found}, 0, 0, id, community);
    };
}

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
