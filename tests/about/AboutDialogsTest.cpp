// SPDX-License-Identifier: GPL-3.0-or-later
// The About box, the help viewer and the web-site link, driven through their
// entry points with the desktop seam recording (and once showing) them.

#include "support/RecordingDesktop.h"
#include "about/AboutBox.h"
#include "about/DialogPlacement.h"
#include "about/HelpCommands.h"
#include "about/Maker.h"

#include <QDate>
#include <QFile>
#include <QFontMetrics>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>
#include <gtest/gtest.h>

namespace {

// One row of the layout table in FormAndControlsAsDesigned: the object name to look up, the place
// in the parent's coordinates, and the object name of that parent.
struct TExpectedControl {
    const char* Name;
    QRect Geometry;
    const char* Parent;
};

// QFont::family() gives the family asked for, even where the system draws with a substitute, so
// these checks pass on a machine that has neither Arial nor Courier New.
QString Family(const QWidget* widget) {
    return widget->font().family();
}

// Gives each command test a visible main window to place its dialogs over. The window has the same
// place and size as in the placement test, plus whatever frame the window manager adds.
class AboutCommands : public ::testing::Test {
protected:
    // frameGeometry() takes in the window manager's frame only once the window is up, and the
    // tests compute positions from it, hence the wait. A failed assertion here makes GoogleTest
    // skip the test body.
    void SetUp() override {
        Main.setGeometry(100, 50, 570, 300);
        Main.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Main));
    }
    // Built anew with the fixture for each test. It is a QWidget, so a QApplication must exist
    // before any of these tests is run.
    QWidget Main;
};

} // namespace

TEST(AboutDialogPlacement, CentresOverTheMainWindow) {
    // The halves are rounded down one by one, not their difference: 100 + 285 - 125 = 260 across
    // and 50 + 150 - 52 = 148 down. Halving 570 - 251 in one step would give 259.
    EXPECT_EQ(MessageDialogPosition({100, 50, 570, 300}, {251, 105}), QPoint(260, 148));
    // A dialog larger than the window goes left and above it, unchecked.
    EXPECT_EQ(MessageDialogPosition({0, 0, 100, 100}, {301, 201}), QPoint(-100, -50));
    // The same sum with room to spare: 100 + 285 - 143 = 242 and 50 + 150 - 164 = 36.
    EXPECT_EQ(AboutBoxPosition({100, 50, 570, 300}, {286, 328}, {0, 0, 1920, 1080}),
              QPoint(242, 36));
    // The About box never goes left of or above the desktop.
    EXPECT_EQ(AboutBoxPosition({0, 0, 100, 100}, {286, 328}, {0, 0, 1920, 1080}), QPoint(0, 0));
    // The limit is the desktop's own corner, not zero. With a second screen on the left the
    // desktop starts at -1920, so -500 + 50 - 143 = -593 is a valid place and stays.
    EXPECT_EQ(AboutBoxPosition({-500, 300, 100, 100}, {286, 328}, {-1920, 0, 3840, 1080}),
              QPoint(-593, 186));
}

TEST(AboutBox, FormAndControlsAsDesigned) {
    TAboutBox box;
    EXPECT_EQ(box.windowTitle(), "About...");
    EXPECT_EQ(box.size(), QSize(286, 328));
    EXPECT_EQ(box.minimumSize(), box.maximumSize()); // fixed border
    const Qt::WindowFlags flags = box.windowFlags();
    EXPECT_TRUE(flags & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(box.font().pixelSize(), 11);
    EXPECT_EQ(box.font().family(), "MS Sans Serif");

    // Geometries are relative to the parent in the third column, so the labels, the image and the
    // bevel are measured from Panel1's corner and not from the form's. Moving a control to another
    // parent changes both columns.
    const std::vector<TExpectedControl> controls = {
        {"Panel1", {8, 7, 269, 132}, "AboutBox"},    {"ProductName", {84, 7, 161, 37}, "Panel1"},
        {"lblVersion", {84, 50, 161, 13}, "Panel1"}, {"lblNotice", {0, 79, 265, 14}, "Panel1"},
        {"Email", {0, 93, 265, 14}, "Panel1"},       {"Image1", {46, 7, 32, 32}, "Panel1"},
        {"Bevel1", {24, 65, 221, 3}, "Panel1"},      {"OKButton", {105, 296, 75, 25}, "AboutBox"},
        {"Memo1", {8, 150, 269, 141}, "AboutBox"},
    };
    for (const TExpectedControl& c : controls) {
        // findChild searches the whole tree below the box, so a control is found at any depth; the
        // parent check at the end of the loop is what pins down the nesting.
        auto* widget = box.findChild<QWidget*>(c.Name);
        ASSERT_NE(widget, nullptr) << c.Name;
        // A label grows downwards to fit its font; it keeps its place and width.
        const QRect at = widget->geometry();
        EXPECT_EQ(at.topLeft(), c.Geometry.topLeft()) << c.Name;
        EXPECT_EQ(at.width(), c.Geometry.width()) << c.Name;
        if (qobject_cast<QLabel*>(widget))
            EXPECT_GE(at.height(), c.Geometry.height()) << c.Name;
        else
            EXPECT_EQ(at.height(), c.Geometry.height()) << c.Name;
        EXPECT_EQ(widget->parentWidget()->objectName(), c.Parent) << c.Name;
    }

    // Colours are read back from the palette, so this checks what the box was given and not what
    // the current style paints.
    EXPECT_EQ(box.Panel1->palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_EQ(box.Panel1->frameShadow(), QFrame::Sunken);
    EXPECT_EQ(box.Bevel1->frameShape(), QFrame::HLine);
    EXPECT_EQ(box.Bevel1->frameShadow(), QFrame::Raised);

    EXPECT_EQ(Family(box.ProductName), "Arial");
    EXPECT_EQ(box.ProductName->font().pixelSize(), 16);
    EXPECT_TRUE(box.ProductName->font().bold() && box.ProductName->font().italic());
    EXPECT_TRUE(box.ProductName->wordWrap());
    EXPECT_EQ(box.ProductName->palette().color(QPalette::WindowText), QColor(0, 0x80, 0));
    EXPECT_EQ(box.lblVersion->font().pixelSize(), 12);
    EXPECT_TRUE(box.lblVersion->font().italic());
    EXPECT_EQ(box.lblVersion->palette().color(QPalette::WindowText), QColor(0x80, 0, 0));
    for (QLabel* navy : {box.lblNotice, box.Email}) {
        EXPECT_EQ(navy->font().pixelSize(), 12);
        EXPECT_EQ(navy->palette().color(QPalette::WindowText), QColor(0, 0, 0x80));
        // A label's alignment holds a horizontal and a vertical flag together, so the horizontal
        // one is masked out here. The image below is compared whole, as AlignCenter stands for
        // both directions.
        EXPECT_TRUE(navy->alignment() & Qt::AlignHCenter);
    }
    EXPECT_TRUE(box.Email->wordWrap());
    EXPECT_EQ(box.Email->text(), MakerContactAddress);
    EXPECT_EQ(box.Image1->alignment(), Qt::AlignCenter);

    EXPECT_TRUE(box.OKButton->isDefault());
    EXPECT_EQ(box.OKButton->text(), "OK");
    EXPECT_TRUE(box.Memo1->isReadOnly());
    EXPECT_EQ(box.Memo1->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(box.Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(box.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(box.Memo1->font().pixelSize(), 11);
    EXPECT_EQ(Family(box.Memo1), "Courier New");
}

TEST(AboutBox, LabelsAreTallEnoughForTheirFont) {
    TAboutBox box;
    for (const QLabel* label : {box.ProductName, box.lblVersion, box.lblNotice, box.Email})
        EXPECT_GE(label->height(), QFontMetrics(label->font()).height())
            << label->objectName().toStdString();
}

TEST(AboutBox, ShowsTheVersionAndTheReport) {
    TAboutBox box;
    EXPECT_EQ(box.lblVersion->text(), "Version 1.0.2.7");
    const QStringList lines = box.Memo1->toPlainText().split('\n');
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.first().startsWith("Operating System: ")) << lines.first().toStdString();
    // The libraries this program runs on, each with the version loaded.
    const QString qt = QString::fromLatin1(qVersion());
    // QStringList::contains matches a whole entry, so the line must be exactly this text.
    // qVersion() is the version of Qt loaded at run time, which may differ from the one compiled
    // against.
    EXPECT_TRUE(lines.contains("Qt Widgets library: " + qt)) << lines.join('|').toStdString();
    EXPECT_TRUE(lines.contains("Qt GUI library: " + qt));
    // Each entry is one line of the report, so a count of 1 means the line is there and is not
    // repeated.
    EXPECT_EQ(lines.filter(QRegularExpression("^C library: glibc [0-9]+\\.[0-9]+")).size(), 1);
    EXPECT_EQ(lines.filter(QRegularExpression("^Physical Memory: [0-9].* Kbytes$")).size(), 1);
    EXPECT_EQ(lines.filter(QRegularExpression("^Disk Free: [0-9].* Kbytes$")).size(), 1);
    EXPECT_TRUE(lines.last().startsWith("Disk Free: "));
}

// The total is given in thousands of bytes, rounded down: 2147483647 / 1000 is 2147483, where a
// division by 1024 would give 2097151. The separator follows the default locale in force while the
// box is constructed, so each box is built under its own; the old default is put back before the
// checks.
TEST(AboutBox, ReportFromInjectedFactsUsesTheLocaleSeparator) {
    TSystemFacts facts;
    facts.Memory.TotalPhys = 2147483647;
    facts.Memory.MemoryLoad = 37;
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TAboutBox german(facts);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    TAboutBox english(facts);
    QLocale::setDefault(saved);
    EXPECT_TRUE(german.Memo1->toPlainText().contains("Physical Memory: 2.147.483 Kbytes"));
    EXPECT_TRUE(english.Memo1->toPlainText().contains("Physical Memory: 2,147,483 Kbytes"));
    // The line breaks on both sides make this a whole line with others before and after it.
    EXPECT_TRUE(english.Memo1->toPlainText().contains("\nMemory Load: 37%\n"));
    // No volume answer: no disk line at all.
    EXPECT_FALSE(english.Memo1->toPlainText().contains("Disk"));
    // The report is built afresh on demand: AddSystemInfo empties it first.
    english.AddSystemInfo();
    // The memory lines came from the facts handed to the constructor. Their absence now shows both
    // that the old text went and that those facts are not kept for a second report.
    EXPECT_FALSE(english.Memo1->toPlainText().contains("Memory"));
}

TEST_F(AboutCommands, AboutExecuteFillsPlacesAndFreesTheBox) {
    QApplication::setWindowIcon(QIcon(QPixmap(32, 32)));
    TRecordingDesktop desktop;
    QPointer<TAboutBox> seen;
    // The box is gone once the command returns, so its contents must be checked in this callback.
    // An ASSERT in here leaves the lambda only, not the test.
    desktop.OnDialog = [&](QDialog& dialog) {
        auto* box = qobject_cast<TAboutBox*>(&dialog);
        ASSERT_NE(box, nullptr);
        seen = box;
        EXPECT_EQ(box->parent(), nullptr);
        EXPECT_EQ(box->ProductName->text(), "Tolvane");
        EXPECT_EQ(box->lblVersion->text(), "Version 1.0.2.7");
        EXPECT_EQ(box->lblNotice->text(),
                  QString::fromUtf8(MakerNoticeFormat)
                      .replace("%s", QString::number(QDate::currentDate().year())));
        EXPECT_FALSE(box->lblNotice->text().contains("%s"));
        EXPECT_FALSE(box->Image1->pixmap().isNull());
    };
    acAboutExecute(&Main, desktop);
    ASSERT_EQ(desktop.Dialogs.size(), 1u);
    const QRect& shown = desktop.Dialogs[0].FrameGeometry;
    // The recorded box has no window manager's frame of its own, so the main window's frame stands
    // in for it. If that frame adds 2 by 26 pixels, a box of 286 by 328 is centred as 288 by 354.
    const QSize frameMargins = Main.frameGeometry().size() - Main.size();
    EXPECT_EQ(shown.topLeft(), AboutBoxPosition(Main.frameGeometry(), shown.size() + frameMargins,
                                                Main.screen()->virtualGeometry()));
    // QPointer turns null when its object is destroyed, so it can be asked after the box has gone;
    // a plain pointer would dangle here.
    EXPECT_TRUE(seen.isNull()); // freed when the command ends
}

TEST_F(AboutCommands, AboutBoxShownForRealClosesWithOK) {
    TClosingDesktop desktop([](QDialog& dialog) {
        auto* box = qobject_cast<TAboutBox*>(&dialog);
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isModal());
        // Clicking the button, instead of calling accept(), also tests that OK is wired to close
        // the box with Accepted.
        QTest::mouseClick(box->OKButton, Qt::LeftButton);
    });
    acAboutExecute(&Main, desktop);
    EXPECT_TRUE(desktop.SeenVisible);
    EXPECT_EQ(desktop.Result, QDialog::Accepted);
    // The box was really shown this time, so its recorded geometry is used as it is, with no
    // margins added.
    EXPECT_EQ(desktop.ShownGeometry.topLeft(),
              AboutBoxPosition(Main.frameGeometry(), desktop.ShownGeometry.size(),
                               Main.screen()->virtualGeometry()));
}

TEST_F(AboutCommands, HelpOpensContext100OfTheShippedPages) {
    TRecordingDesktop desktop;
    QStringList linked;
    desktop.OnDialog = [&](QDialog& dialog) {
        auto* browser = dialog.findChild<QTextBrowser*>();
        ASSERT_NE(browser, nullptr);
        EXPECT_TRUE(browser->toPlainText().contains("SNMP"));
        // Every topic the contents page links to is there and readable.
        const QString html = browser->toHtml();
        // Matches bare page names in lower case, so links with a scheme, a folder or an anchor are
        // passed over.
        const QRegularExpression link("href=\"([a-z]+\\.html)\"");
        for (auto it = link.globalMatch(html); it.hasNext();)
            linked << it.next().captured(1);
        // The links were all gathered from the first page before this loop, since setSource
        // replaces the browser's content. Each name is relative and resolves against the page
        // shown last, which works while the pages share one folder.
        for (const QString& page : linked) {
            browser->setSource(QUrl(page));
            EXPECT_FALSE(browser->document()->isEmpty()) << page.toStdString();
            EXPECT_FALSE(browser->documentTitle().isEmpty()) << page.toStdString();
        }
    };
    acHelpExecute(&Main, desktop, "Tolvane.chm");
    ASSERT_EQ(desktop.Dialogs.size(), 1u);
    EXPECT_EQ(desktop.Dialogs[0].Title, "Tolvane Help");
    // The help file's name without its extension becomes the resource folder. The callback has by
    // now moved the browser to other pages, so the desktop has to note the source before it calls
    // OnDialog.
    EXPECT_EQ(desktop.Dialogs[0].Source, QUrl("qrc:/help/Tolvane/index.html"));
    for (const char* page :
         {"get.html", "walk.html", "columns.html", "export.html", "settings.html"})
        EXPECT_TRUE(linked.contains(page)) << page;
    EXPECT_TRUE(desktop.Urls.empty());
}

TEST_F(AboutCommands, MissingHelpFileGivesAClearMessage) {
    TRecordingDesktop desktop;
    acHelpExecute(&Main, desktop, "Missing.chm");
    ASSERT_EQ(desktop.Dialogs.size(), 1u);
    EXPECT_EQ(desktop.Dialogs[0].Icon, QMessageBox::Critical);
    EXPECT_EQ(desktop.Dialogs[0].Text, "Cannot find the help file \"Missing.chm\".");
    // A known help file with a context number that has no topic gives an empty address, not the
    // contents page.
    EXPECT_EQ(HelpTopicUrl("Tolvane.chm", 101), QString());
}

TEST_F(AboutCommands, HelpViewerShownForRealCloses) {
    TClosingDesktop desktop([](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), "HelpViewer");
        dialog.reject();
    });
    // No file name is passed, so this also covers the default argument.
    acHelpExecute(&Main, desktop);
    EXPECT_TRUE(desktop.SeenVisible);
    EXPECT_EQ(desktop.Result, QDialog::Rejected);
}

TEST_F(AboutCommands, WebSiteCommandHandsTheAddressToTheBrowser) {
    TRecordingDesktop desktop;
    acQuenmarkExecute(&Main, desktop);
    ASSERT_EQ(desktop.Urls.size(), 1u);
    EXPECT_EQ(desktop.Urls[0], QUrl(MakerWebSiteAddress));
    // QUrl reads a name without a scheme as a path and leaves the host empty, so this catches an
    // address that has lost its scheme.
    EXPECT_EQ(desktop.Urls[0].host(), MakerHost);
    EXPECT_TRUE(desktop.Dialogs.empty());
    EXPECT_STRNE(QuenmarkCaption, "");
}

// Whatever the labels are given (a product name, a notice, a version read
// from a file) is shown as it stands, never as markup.
TEST(AboutBox, LabelsShowTheirTextAsPlainText) {
    TAboutBox box;
    const QList<QLabel*> labels = {box.ProductName, box.lblVersion, box.lblNotice, box.Email};
    for (QLabel* label : labels) {
        SCOPED_TRACE(label->objectName().toStdString());
        // QLabel's default, AutoText, guesses from the content whether a text is markup, so plain
        // text has to be set on each label.
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        for (const char* text : {"<b>bold</b>", "<img src=\"x.png\" width=20000>",
                                 "<a href='http://x.invalid/'>link</a>"}) {
            // Read as markup, the image tag would ask for a width of 20000 pixels. As plain text
            // it is some thirty characters, far below the limit of 2000 even in the 16 pixel font
            // of ProductName.
            label->setText(text);
            // Plain text is laid out on one line of the label's own font.
            EXPECT_LT(label->sizeHint().width(), 2000) << text;
        }
    }
}
