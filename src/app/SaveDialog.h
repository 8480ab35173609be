// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's save dialog for Export. It keeps the chosen filter entry and
// file name from one export to the next for the rest of the run. It is shown,
// like every modal dialog, through the window's TDesktop; a test's desktop
// answers it in the user's place.

#include <QString>
#include <QStringList>

class QWidget;
class TDesktop;

class TSaveDialog {
public:
    // The entry of the export form chosen, from 1 as the filter's entries
    // are counted; the entries are the export's forms, in its order.
    int FilterIndex = 1;
    QString FileName;

    // Shows the dialog modally over parent; true when the user chose a file,
    // which FileName and FilterIndex then hold. The file's folder exists, and
    // an existing file was named only after the user agreed to replace it.
    bool Execute(QWidget* parent, TDesktop& desktop);

    // The filter's captions, the form the file dialog wants.
    static QStringList NameFilters();
};
