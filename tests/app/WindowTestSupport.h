// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the window tests share: a window started the way main() starts it,
// with its dialogs recorded instead of shown and its settings file in a
// folder of the test's own, and a small agent over a fixed table of objects.

#include "app/Unit1.h"
#include "support/FakeAgent.h"
#include "support/RecordingDesktop.h"
#include "support/SnmpPackets.h"
#include "support/TableAgent.h"

#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

class QComboBox;

namespace windowtest {

// The display texts of every row of ListView1, column by column.
std::vector<std::vector<std::string>> ShownRows(const TForm1& form);
// The OID column of ListView1.
std::vector<std::string> ShownOIDs(const TForm1& form);
QStringList Items(const QComboBox* combo);

class WindowFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts a window on the test's settings folder, as main() starts it;
    // SetUp opens the first.
    void OpenWindow();
    // Types the three texts into the boxes.
    void Type(const QString& community, const QString& host, const QString& oid);
    // Gives the window a history of entries, most recent first.
    static void SetHistory(QComboBox* combo, const QStringList& entries);
    // Lets queued work (timers, held requests, deferred deletes) run.
    static void Settle();
    // The texts of the message boxes the window showed, in order.
    QStringList Messages() const { return FDesktop->Messages(); }

    QTemporaryDir FFolder;
    std::unique_ptr<TForm1> FForm;
    TRecordingDesktop* FDesktop = nullptr; // the window's own, recording

};

} // namespace windowtest
