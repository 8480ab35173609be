#pragma once
// The window's save dialog for Export. It keeps the chosen filter entry and
// file name from one export to the next for the rest of the run. Showing it
// goes through Execute, the seam a test replaces to answer in the user's
// place.

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

class TSaveDialog {
public:
    // Entries "caption|pattern", one pair after another.
    QString Filter = QStringLiteral("Comma Separated (*.csv)|*.csv|Text (Tab Delimited)(*.txt)|"
                                    "*.txt|Web Page (*.htm)|*.htm");
    // Kept as the program has always set it; the typed name is taken as it
    // stands, so a name without an extension is not lengthened.
    QString DefaultExt = QStringLiteral("*.txt");
    int FilterIndex = 1; // from 1, as the filter's entries are counted
    QString FileName;

    // Shows the dialog modally over parent; true when the user chose a file,
    // which FileName and FilterIndex then hold.
    bool Execute(QWidget* parent);

    // The dialog itself; a test puts its own answer here.
    std::function<bool(TSaveDialog& dialog, QWidget* parent)> Run = RunFileDialog;

    // The filter's captions, the form the platform's dialog wants.
    QStringList NameFilters() const;

    static bool RunFileDialog(TSaveDialog& dialog, QWidget* parent);
};
