#include "app/SaveDialog.h"

#include <QFileDialog>
#include <QRegularExpression>

namespace {

// "Comma Separated (*.csv)" gives "csv": a name typed without an extension
// takes the one of the kind the user picked, as a desktop save dialog does.
QString ExtensionOfFilter(const QString& filter) {
    static const QRegularExpression pattern(QStringLiteral("\\*\\.(\\w+)"));
    const QRegularExpressionMatch match = pattern.match(filter);
    return match.hasMatch() ? match.captured(1) : QString();
}

} // namespace

QStringList TSaveDialog::NameFilters() const {
    const QStringList parts = Filter.split('|');
    QStringList captions;
    for (qsizetype i = 0; i < parts.size(); i += 2)
        captions << parts[i];
    return captions;
}

bool TSaveDialog::Execute(QWidget* parent) {
    return Run(*this, parent);
}

bool TSaveDialog::RunFileDialog(TSaveDialog& dialog, QWidget* parent) {
    QFileDialog box(parent);
    box.setAcceptMode(QFileDialog::AcceptSave);
    // A file must be named in a folder that exists; an existing file is
    // replaced only after the user agreed.
    box.setFileMode(QFileDialog::AnyFile);
    box.setOption(QFileDialog::DontConfirmOverwrite, false);
    box.setSizeGripEnabled(true);
    const QStringList filters = dialog.NameFilters();
    box.setNameFilters(filters);
    if (dialog.FilterIndex >= 1 && dialog.FilterIndex <= filters.size())
        box.selectNameFilter(filters[dialog.FilterIndex - 1]);
    if (!dialog.FileName.isEmpty()) box.selectFile(dialog.FileName);
    box.setDefaultSuffix(ExtensionOfFilter(box.selectedNameFilter()));
    QObject::connect(&box, &QFileDialog::filterSelected, &box,
                     [&box](const QString& filter) { box.setDefaultSuffix(ExtensionOfFilter(filter)); });
    if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty()) return false;
    dialog.FileName = box.selectedFiles().constFirst();
    dialog.FilterIndex = static_cast<int>(filters.indexOf(box.selectedNameFilter())) + 1;
    return true;
}
