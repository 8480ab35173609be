// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/QueryOptionsDialog.h"

#include "io/Settings.h"
#include "platform/Desktop.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Puts the stored query options into three number boxes and reads them back, then converts them
// for a command. EditQueryOptions runs the round trip from the settings through the dialog and
// back, and CommandOptions is the separate step that turns stored options into what a query link
// takes.
QSpinBox* NumberBox(QWidget* parent, const char* name, int least, int most, int value) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(name);
    // The range goes first: a new QSpinBox accepts 0 to 99, so a value of 200 set before it would
    // become 99.
    box->setRange(least, most);
    box->setValue(value);
    return box;
}

} // namespace

TQueryOptionsDialog::TQueryOptionsDialog(const TStoredQueryOptions& options, QWidget* parent)
    : QDialog(parent) {
    setObjectName("QueryOptionsDialog");
    setWindowTitle("Query Options");
    using T = TStoredQueryOptions;
    FWait = NumberBox(this, "spnWait", T::MinWait, T::MaxWait, options.WaitSeconds);
    FWait->setSuffix(" s");
    FRetries = NumberBox(this, "spnRetries", 0, T::MaxRetries, options.Retries);
    FBulkSize = NumberBox(this, "spnBulkSize", T::Automatic, T::MaxBulkSize, options.BulkSize);
    // Qt shows this text in place of the box's minimum, so Automatic has to stay the lower bound.
    FBulkSize->setSpecialValueText("Automatic");

    auto* form = new QFormLayout;
    form->addRow("&Wait for each reply:", FWait);
    form->addRow("&Retries:", FRetries);
    form->addRow("&Bulk size:", FBulkSize);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

TStoredQueryOptions TQueryOptionsDialog::Options() const {
    return {FWait->value(), FRetries->value(), FBulkSize->value()};
}

bool EditQueryOptions(QWidget* window, TDesktop& desktop, TSettingsDocument& settings) {
    TQueryOptionsDialog dialog(settings.QueryOptions(), window);
    // Anything but OK leaves the settings untouched.
    if (desktop.ExecDialog(dialog) != QDialog::Accepted) return false;
    settings.SetQueryOptions(dialog.Options());
    return true;
}

TQueryOptions CommandOptions(const TStoredQueryOptions& options) {
    // The bulk size is passed on unconverted, so both types must mark automatic with the same
    // number.
    static_assert(TStoredQueryOptions::Automatic == TBulkSize::Automatic);
    // Stored seconds become milliseconds: 5 gives 5000.
    return {options.WaitSeconds * 1000, options.Retries, options.BulkSize};
}
