// SPDX-License-Identifier: GPL-3.0-or-later
// The help pages as the program carries them, held against what the program
// does where a text can be compared: the type names of the Type column, the
// export's extensions, and the save dialog's answer to a bare name.
#include "about/HelpCommands.h"
#include "app/ResultListModel.h"
#include "app/SaveDialog.h"
#include "io/ExportWriters.h"
#include "mib/ValueFormat.h"
#include "support/RecordingDesktop.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString HelpPage(const QString& page) {
    // Registers the pages' resource, as opening the help does.
    const QString index = HelpTopicUrl(QString::fromLatin1(HelpFileName), MainHelpContext);
    EXPECT_FALSE(index.isEmpty());
    QFile file(":/help/Tolvane/" + page);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << page.toStdString();
    return QString::fromUtf8(file.readAll());
}

QString Code(const std::string& text) {
    return "<code>" + QString::fromStdString(text) + "</code>";
}

TEST(HelpTextTest, TheTypeColumnNamesTheTypesAsTheListShowsThem) {
    const QString page = HelpPage("columns.html");
    const QRegularExpression typeRow(QStringLiteral("<tr><td>Type</td><td>(.*?)</td></tr>"),
                                     QRegularExpression::DotMatchesEverythingOption);
    const QString typeCell = typeRow.match(page).captured(1);
    ASSERT_FALSE(typeCell.isEmpty());
    // Every named type, in both versions, and Opaque's bare number.
    for (int tag : {2, 4, 6, 64, 65, 66, 67, 70, 128, 129, 130, 68})
        EXPECT_TRUE(typeCell.contains(Code(GetValueTypeName(tag)))) << GetValueTypeName(tag);
    EXPECT_FALSE(page.contains("TimeTicks")) << "the list shows Timeticks";
}

TEST(HelpTextTest, TheColumnsPageGivesTheLengthACellShows) {
    const QString shown = QString("%1 bytes").arg(
        QLocale(QLocale::English).toString(static_cast<qulonglong>(TResultListModel::ShownCellOctets)));
    EXPECT_TRUE(HelpPage("columns.html").contains(shown)) << shown.toStdString();
}

TEST(HelpTextTest, TheExportPageNamesTheFormsAndTheBareNameAsTheDialogTreatsIt) {
    const QString page = HelpPage("export.html");
    for (const std::string& extension : ExportExtensions())
        EXPECT_TRUE(page.contains(Code(extension))) << extension;

    // The page's example of a name without an extension, as typed into the
    // real dialog with its first kind picked.
    const QRegularExpression example(
        QStringLiteral("<code>(\\w+)</code>, with Comma Separated picked, writes <code>([\\w.]+)</code>"));
    const QRegularExpressionMatch said = example.match(page);
    ASSERT_TRUE(said.hasMatch());
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    TRecordingDesktop desktop;
    desktop.SaveAs = {folder.filePath(said.captured(1))};
    TSaveDialog dialog;
    ASSERT_EQ(TSaveDialog::NameFilters().value(dialog.FilterIndex - 1), "Comma Separated (*.csv)");
    ASSERT_TRUE(dialog.Execute(nullptr, desktop));
    EXPECT_EQ(QFileInfo(dialog.FileName).fileName(), said.captured(2));
}

} // namespace
