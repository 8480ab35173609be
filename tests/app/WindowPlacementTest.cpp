// SPDX-License-Identifier: GPL-3.0-or-later
// Where the main window opens and what its close stores, on the offscreen
// platform and under a real window manager (the ".wm" runs), where the frame
// is added only after the window is mapped.
#include "WindowTestSupport.h"

#include <QDomDocument>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <limits>

using namespace windowtest;

namespace {

struct TStoredPlacement {
    int Left, Top, FWidth, FHeight;
    bool operator==(const TStoredPlacement&) const = default;
};

void PrintTo(const TStoredPlacement& p, std::ostream* out) {
    *out << "(" << p.Left << "," << p.Top << "," << p.FWidth << "," << p.FHeight << ")";
}

std::string SettingsText(const TStoredPlacement& p) {
    return "<Tolvane><Settings><Left>" + std::to_string(p.Left) + "</Left><Top>" +
           std::to_string(p.Top) + "</Top><FWidth>" + std::to_string(p.FWidth) +
           "</FWidth><FHeight>" + std::to_string(p.FHeight) +
           "</FHeight><State>0</State></Settings></Tolvane>";
}

class WindowPlacementTest : public WindowFixture {
protected:
    QString SettingsPath() const { return FFolder.filePath("tolvane.XML"); }

    void WriteSettings(const std::string& text) {
        QFile file(SettingsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.data(), static_cast<qint64>(text.size()));
    }

    TStoredPlacement StoredPlacement() {
        QFile file(SettingsPath());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        QDomDocument document;
        EXPECT_TRUE(document.setContent(file.readAll()));
        const QDomElement settings = document.documentElement().firstChildElement("Settings");
        const auto value = [&](const char* name) {
            return settings.firstChildElement(name).text().toInt();
        };
        return {value("Left"), value("Top"), value("FWidth"), value("FHeight")};
    }

    // A window started as main() starts it, on the settings file of the
    // fixture's folder, shown until the window manager has framed it.
    std::unique_ptr<TMainWindow> StartWindow() {
        auto form = std::make_unique<TMainWindow>();
        form->SetExecutablePath(FFolder.filePath("tolvane"));
        form->SetDesktop(std::make_unique<TRecordingDesktop>()); // no box waits on a test
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        return form;
    }
};

TStoredPlacement Placement(const QWidget& form) {
    const QRect frame = form.frameGeometry();
    return {frame.x(), frame.y(), frame.width(), frame.height()};
}

bool UnderAWindowManager() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

} // namespace

TEST_F(WindowPlacementTest, TenUntouchedStartsAndClosesKeepTheStoredPlacement) {
    if (!UnderAWindowManager()) GTEST_SKIP() << "only a window manager adds a frame";
    FForm.reset();
    const TStoredPlacement stored{100, 80, 964, 688};
    WriteSettings(SettingsText(stored));
    for (int run = 0; run < 10; ++run) {
        auto form = StartWindow();
        // Closed once the window manager's moves have arrived, as a user would.
        (void)QTest::qWaitFor([&] { return Placement(*form) == stored; });
        form->close();
        ASSERT_FALSE(form->isVisible());
        ASSERT_EQ(StoredPlacement(), stored) << "after start " << run + 1;
    }
}

// The largest stored numbers once opened a 32767 x 32767 window (3.8 GB) and
// stored it back at every close; the smallest overflowed.
TEST_F(WindowPlacementTest, HostilePlacementOpensOnTheAvailableAreaAndIsStoredSo) {
    FForm.reset();
    const int big = std::numeric_limits<int>::max();
    const int least = std::numeric_limits<int>::min();
    for (const TStoredPlacement& hostile : {TStoredPlacement{big, big, big, big},
                                            TStoredPlacement{least, least, least, least}}) {
        SCOPED_TRACE(testing::PrintToString(hostile));
        WriteSettings(SettingsText(hostile));
        auto form = StartWindow();
        const QRect area = form->screen()->availableGeometry();
        (void)QTest::qWaitFor([&] { return area.contains(form->frameGeometry()); });
        const TStoredPlacement shown = Placement(*form);
        EXPECT_TRUE(area.contains(form->frameGeometry())) << testing::PrintToString(shown);
        EXPECT_GE(form->width(), form->minimumSizeHint().width());
        EXPECT_GE(form->height(), form->minimumSizeHint().height());
        form->close();
        ASSERT_FALSE(form->isVisible());
        EXPECT_EQ(StoredPlacement(), shown);
    }
}
