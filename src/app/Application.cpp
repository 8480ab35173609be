#include "app/Application.h"

#include <QApplication>
#include <QIcon>

// Outside any namespace, as the resource registration requires.
void InitializeResources() {
    Q_INIT_RESOURCE(tolvane);
}

QIcon ProgramIcon() {
    InitializeResources();
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128})
        icon.addFile(QString(":/icons/tolvane-%1.png").arg(size), QSize(size, size));
    return icon;
}

void InitializeApplication(QApplication& application) {
    QApplication::setApplicationName(ApplicationTitle);
    QApplication::setApplicationDisplayName(ApplicationTitle);
    application.setProperty(HelpFileProperty, QString::fromLatin1(HelpFileName));
    QApplication::setWindowIcon(ProgramIcon());
}
