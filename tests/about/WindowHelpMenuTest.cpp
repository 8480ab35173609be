// SPDX-License-Identifier: GPL-3.0-or-later
// The Help menu's commands run through the real main window, with its
// desktop replaced by a recorder: no dialog waits, no browser starts, and the
// version check (to the maker's host, in a namespace with no way out) fails.

#include "support/RecordingDesktop.h"
#include "about/AboutBox.h"
#include "about/Maker.h"
#include "app/Application.h"
#include "WindowTestSupport.h"
#include "app/MainWindow.h"

#include <QAction>
#include <QMenu>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using windowtest::TWindowParts;

namespace {

class AboutWindowHelpMenu : public ::testing::Test {
protected:
    void SetUp() override {
        InitializeApplication(*qApp);
        ASSERT_TRUE(Folder.isValid());
        Form.SetExecutablePath(Folder.filePath("tolvane"));
        auto recorder = std::make_unique<TRecordingDesktop>();
        Desktop = recorder.get();
        Form.SetDesktop(std::move(recorder));
    }

    // The Help menu's entry with this action, triggered as a click would.
    void Choose(QAction* action) {
        ASSERT_GE(TWindowParts(Form).MainMenu1.size(), 2u);
        ASSERT_TRUE(TWindowParts(Form).MainMenu1[1]->actions().contains(action));
        action->trigger();
    }

    QTemporaryDir Folder;
    TMainWindow Form;
    TRecordingDesktop* Desktop = nullptr;
};

} // namespace

TEST_F(AboutWindowHelpMenu, HelpShowsContext100) {
    Choose(TWindowParts(Form).acHelp);
    ASSERT_EQ(Desktop->Dialogs.size(), 1u);
    EXPECT_EQ(Desktop->Dialogs[0].Source, QUrl("qrc:/help/Tolvane/index.html"));
    EXPECT_TRUE(Desktop->Urls.empty());
}

TEST_F(AboutWindowHelpMenu, WebSiteOpensTheMakersAddress) {
    EXPECT_EQ(TWindowParts(Form).acQuenmark->text(), QString::fromUtf8(QuenmarkCaption));
    Choose(TWindowParts(Form).acQuenmark);
    ASSERT_EQ(Desktop->Urls.size(), 1u);
    EXPECT_EQ(Desktop->Urls[0], QUrl(MakerWebSiteAddress));
    EXPECT_TRUE(Desktop->Dialogs.empty());
}

TEST_F(AboutWindowHelpMenu, AboutShowsTheVersion) {
    QString version;
    Desktop->OnDialog = [&](QDialog& dialog) {
        if (auto* box = qobject_cast<TAboutBox*>(&dialog)) version = box->lblVersion->text();
    };
    Choose(TWindowParts(Form).acAbout);
    ASSERT_EQ(Desktop->Dialogs.size(), 1u);
    EXPECT_EQ(Desktop->Dialogs[0].Title, "About...");
    EXPECT_EQ(version, "Version 1.0.2.7");
}

TEST_F(AboutWindowHelpMenu, CheckVersionWithoutNetworkGivesTheErrorDialog) {
    // The window asks the maker's real host name: only where nothing can leave.
    if (qEnvironmentVariableIsEmpty("TOLVANE_IN_NETNS"))
        GTEST_SKIP() << "runs only inside the private network namespace (ctest)";
    Choose(TWindowParts(Form).acCheckVersion);
    windowtest::WaitUntilIdle(Form);
    ASSERT_EQ(Desktop->Dialogs.size(), 1u);
    EXPECT_EQ(Desktop->Dialogs[0].Title, "Error");
    EXPECT_EQ(Desktop->Dialogs[0].Text, "Unable to check version.");
}
