// SPDX-License-Identifier: GPL-3.0-or-later
#include "about/AboutBox.h"

#include "about/DialogPlacement.h"
#include "about/FileVersion.h"
#include "about/Maker.h"
#include "platform/Desktop.h"

#include <QApplication>
#include <QDate>
#include <QFontMetrics>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextCursor>
#include <algorithm>
#include <filesystem>
#include <memory>

namespace {

// Sizes are set in pixels, not points, so the text keeps its proportion to the fixed pixel
// geometry below whatever the screen's DPI.
QFont PixelFont(const QString& family, int pixels, bool bold = false, bool italic = false) {
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

// The parent owns the label, and the geometry is relative to that parent. The height given is only
// a minimum: a 13-pixel label whose font measures 15 becomes 15 high, growing downwards because
// the text is aligned to the top.
QLabel* MakeLabel(QWidget* parent, const char* name, const QRect& geometry, const QFont& font,
                  const QColor& colour, const QString& text) {
    auto* label = new QLabel(parent);
    // Whatever a label is given is shown as it stands, never read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setObjectName(name);
    label->setFont(font);
    // Tall enough for the font in use, whose stand-in may run taller than
    // the designed one: the tails of "p" and "y" are not cut off.
    QRect room = geometry;
    room.setHeight(std::max(room.height(), QFontMetrics(font).height()));
    label->setGeometry(room);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

const QColor Green(0x00, 0x80, 0x00);
const QColor Maroon(0x80, 0x00, 0x00);
const QColor Navy(0x00, 0x00, 0x80);

} // namespace

TAboutBox::TAboutBox(QWidget* parent) : TAboutBox(ReadSystemFacts(), parent) {}

// CreateControls must come first, since FormCreate writes into lblVersion and Memo1. FFacts is
// already filled by then, and the memory and disk parts of the report read it.
TAboutBox::TAboutBox(TSystemFacts facts, QWidget* parent)
    : QDialog(parent), FFacts(std::move(facts)) {
    CreateControls();
    FormCreate();
}

// Builds the controls with designed texts, some of which are replaced later: FormCreate sets the
// version, and acAboutExecute sets the product name, the icon and the year. Qt's parent ownership
// frees each control with the box.
void TAboutBox::CreateControls() {
    setObjectName("AboutBox");
    setWindowTitle("About...");
    // A dialog frame with the close button only, above other windows.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    // The controls are placed by absolute coordinates without a layout, so the size has to stay
    // fixed.
    setFixedSize(286, 328);
    setFont(PixelFont("MS Sans Serif", 11));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Button));
    setPalette(palette);
    setAutoFillBackground(true);

    Panel1 = new QFrame(this);
    Panel1->setObjectName("Panel1");
    Panel1->setGeometry(8, 7, 269, 132);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    QPalette white = Panel1->palette();
    white.setColor(QPalette::Window, Qt::white);
    Panel1->setPalette(white);
    Panel1->setAutoFillBackground(true);

    ProductName = MakeLabel(Panel1, "ProductName", {84, 7, 161, 37},
                            PixelFont("Arial", 16, true, true), Green, "Product");
    ProductName->setWordWrap(true);
    lblVersion = MakeLabel(Panel1, "lblVersion", {84, 50, 161, 13},
                           PixelFont("Arial", 12, false, true), Maroon, "Version 1.0");
    // The text is still the format at this point; acAboutExecute replaces its %s with the current
    // year.
    lblNotice = MakeLabel(Panel1, "lblNotice", {0, 79, 265, 14}, PixelFont("Arial", 12), Navy,
                          QString::fromUtf8(MakerNoticeFormat));
    Email = MakeLabel(Panel1, "Email", {0, 93, 265, 14}, PixelFont("Arial", 12), Navy,
                      QString::fromUtf8(MakerContactAddress));
    Email->setWordWrap(true);

    Image1 = new QLabel(Panel1);
    Image1->setObjectName("Image1");
    Image1->setGeometry(46, 7, 32, 32);
    Image1->setAlignment(Qt::AlignCenter);

    Bevel1 = new QFrame(Panel1);
    Bevel1->setObjectName("Bevel1");
    Bevel1->setGeometry(24, 65, 221, 3);
    Bevel1->setFrameStyle(QFrame::HLine | QFrame::Raised);

    OKButton = new QPushButton("OK", this);
    OKButton->setObjectName("OKButton");
    OKButton->setGeometry(105, 296, 75, 25);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setGeometry(8, 150, 269, 141);
    Memo1->setReadOnly(true);
    // Each report line stays on one row, and long ones are reached with the horizontal scroll bar.
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setFont(PixelFont("Courier New", 11));
}

// AddSystemInfo has to run before the other two, because it clears Memo1 and would wipe out their
// lines.
void TAboutBox::FormCreate() {
    lblVersion->setText(QString::fromLocal8Bit(
        "Version " + TAboutBox::GetFileVersionText(RunningExecutablePath())));
    AddSystemInfo();
    AddMemoryInfo();
    AddDiskInfo();
    // The report is read from its first line.
    Memo1->moveCursor(QTextCursor::Start);
}

std::string TAboutBox::GetFileVersionText(const std::string& fileName) const {
    return ReadFileVersionText(fileName);
}

void TAboutBox::AddSystemInfo() {
    Memo1->clear();
    // The version reader is passed as a callback through the virtual method, so calling
    // AddSystemInfo again on a finished box of a derived class uses that class's override.
    AppendLines(SystemInfoLines(
        FFacts, [this](const std::string& fileName) { return GetFileVersionText(fileName); }));
}

void TAboutBox::AddMemoryInfo() {
    AppendLines(MemoryInfoLines(FFacts.Memory, ThousandsSeparator()));
}

void TAboutBox::AddDiskInfo() {
    AppendLines(DiskInfoLines(FFacts.CurrentVolume, ThousandsSeparator()));
}

void TAboutBox::AppendLines(const TReportLines& lines) {
    for (const std::string& line : lines)
        Memo1->appendPlainText(QString::fromLocal8Bit(line));
}

// Returned as a string because a locale's separator may take several bytes: a narrow no-break
// space is three in UTF-8. AppendLines decodes with the same local encoding.
std::string TAboutBox::ThousandsSeparator() const {
    return QLocale().groupSeparator().toLocal8Bit().toStdString();
}

// Follows Linux's link to the running program. The error_code overload reports failure without
// throwing, and the result is then empty.
std::string RunningExecutablePath() {
    std::error_code error;
    const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

void acAboutExecute(QWidget* mainWindow, TDesktop& desktop) {
    // Owned here alone, so it is freed however the command ends.
    const auto box = std::make_unique<TAboutBox>();
    box->Image1->setPixmap(QApplication::windowIcon().pixmap(32, 32));
    box->ProductName->setText(QString::fromUtf8(ProductNameText));
    box->lblNotice->setText(
        box->lblNotice->text().replace("%s", QString::number(QDate::currentDate().year())));
    // The box has no Qt parent, so its position must be set here; without a main window it is left
    // to the platform.
    if (mainWindow) {
        const QScreen* screen =
            mainWindow->screen() ? mainWindow->screen() : QGuiApplication::primaryScreen();
        // The virtual geometry spans all the screens of the desktop, so its left or top may be
        // negative. With no screen, the empty rectangle makes 0, 0 the limit.
        const QRect desktopArea = screen ? screen->virtualGeometry() : QRect();
        // The captures are by value because PlaceDialog keeps this function and calls it again
        // once the box is framed, after desktopArea has gone out of scope.
        PlaceDialog(*box, mainWindow, [mainWindow, desktopArea](const QSize& outer) {
            return AboutBoxPosition(mainWindow->frameGeometry(), outer, desktopArea);
        });
    }
    desktop.ExecDialog(*box);
}
