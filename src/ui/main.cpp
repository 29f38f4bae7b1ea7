// lumivex: the Lumivex Session Editor.
#include <QApplication>
#include <QFont>
#include <QMessageBox>
#include <cstdio>

#include "app_context.h"
#include "main_window.h"
#include "qt_page_sink.h"
#include "session/startup.h"

using namespace lumivex;

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setOrganizationName("Lumivex");
    QApplication::setApplicationName("lumivex");
    QApplication::setApplicationDisplayName(session::kAppTitle);

    QString error;
    auto folder = ui::resolveAppFolder(QApplication::arguments(), &error);
    if (!folder) {
        QMessageBox::critical(nullptr, session::kAppTitle, error);
        return 2;
    }
    ui::AppContext app(*folder);
    const QFont font = QApplication::font();
    app.printerFont = {font.family().toStdString(), font.pointSizeF() > 0 ? font.pointSizeF() : 10,
                       font.bold(), font.italic(), 0};

    const bool another = !app.acquireInstanceLock();
    session::StartupResult start = session::startUp(app.folder, app.prompter(), app.printerFont, another);
    if (!start.proceed) return 1;
    app.settings = start.settings;
    // A font this machine does not have prints in the one the printer uses instead.
    app.settings.font = qt::usedPrintFont(app.settings.font);

    ui::MainWindow window(app);
    app.messageBoxes.setParent(&window);
    window.restorePosition();
    window.show();
    return application.exec();
}
