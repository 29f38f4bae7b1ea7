// lumivex: the Lumivex Session Editor.
#include <QApplication>
#include <QFont>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "app_context.h"
#include "lumivex_version.h"
#include "main_window.h"
#include "qt_page_sink.h"
#include "session/startup.h"

using namespace lumivex;

namespace {

const char* kUsage =
    "usage: lumivex [--app-dir DIR] [FILE]\n"
    "       lumivex --version\n\n"
    "The Lumivex Session Editor. FILE is opened at start: a session (.LX2), or an\n"
    "album (.LA2) in the Session Manager.\n"
    "  --app-dir DIR  the program's own folder (settings, clipboard, scratch files);\n"
    "                 default $LUMIVEX_HOME, else the per-user data folder\n";

}  // namespace

int main(int argc, char** argv) {
    // Answered before the toolkit starts, so they work without a display.
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("lumivex %.*s\n", static_cast<int>(platform::kVersion.size()),
                        platform::kVersion.data());
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
    }
    QApplication application(argc, argv);
    ui::nameApplication();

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
    session::StartupResult start =
        session::startUp(app.folder, app.prompter(), app.printerFont, another);
    if (!start.proceed) return 1;
    app.settings = start.settings;
    // A font this machine does not have prints in the one the printer uses instead.
    app.settings.font = qt::usedPrintFont(app.settings.font);

    ui::MainWindow window(app);
    app.messageBoxes.setParent(&window);
    window.restorePosition();
    window.show();
    // Once the window shows: its messages and dialogs then have their owner.
    // A new session left unsaved by a program that did not close comes back
    // first, with Save As to give it a name.
    if (!start.unsavedNewSession.empty()) {
        QTimer::singleShot(0, &window, [&window, path = start.unsavedNewSession] {
            window.openRecoveredNewSession(path);
        });
    }
    if (auto file = ui::fileArgument(QApplication::arguments())) {
        QTimer::singleShot(0, &window, [&window, path = *file] { window.openGivenFile(path); });
    }
    return application.exec();
}
