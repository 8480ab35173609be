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
    // Entries "caption|pattern", one pair after another.
    // Every form the export writes, XML included.
    QString Filter = QStringLiteral("Comma Separated (*.csv)|*.csv|Text (Tab Delimited)(*.txt)|"
                                    "*.txt|Web Page (*.htm)|*.htm|XML (*.xml)|*.xml");
    // Kept as the program has always set it; the typed name is taken as it
    // stands, so a name without an extension is not lengthened.
    QString DefaultExt = QStringLiteral("*.txt");
    int FilterIndex = 1; // from 1, as the filter's entries are counted
    QString FileName;

    // Shows the dialog modally over parent; true when the user chose a file,
    // which FileName and FilterIndex then hold. The file's folder exists, and
    // an existing file was named only after the user agreed to replace it.
    bool Execute(QWidget* parent, TDesktop& desktop);

    // The filter's captions, the form the file dialog wants.
    QStringList NameFilters() const;
};
