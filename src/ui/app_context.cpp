/*
 * Application-wide helpers: lazy creation of the link session, a single-instance lock file in the
 * app folder, and naming of the application. Also included are command-line parsing for the app
 * folder and the file to open, starting a program detached, and conversion between pixels and
 * twips.
 */
#include "app_context.h"

#include <QApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <cmath>

namespace lumivex::ui {

qt::LinkSession& AppContext::linkSession() {
    // Built on first use, so port detection runs once; later calls return the same session.
    if (!linkSession_) {
        linkSession_ = std::make_unique<qt::LinkSession>(qt::PortMap::detect(), prompter(),
                                                         folder.file(platform::names::kRunFile));
    }
    return *linkSession_;
}

bool AppContext::acquireInstanceLock() {
    lock = std::make_unique<QLockFile>(
        QString::fromStdString(folder.file(platform::names::kLock).string()));
    lock->setStaleLockTime(0);  // a lock left by a crashed copy is detected by its process id
    // Waits up to 100 ms; false means another running copy holds the lock.
    return lock->tryLock(100);
}

void nameApplication() {
    // These names also shape QStandardPaths::AppDataLocation, which resolveAppFolder uses as its
    // fallback, so this must run first.
    QApplication::setOrganizationName("Lumivex");
    QApplication::setApplicationName("lumivex");
    // The installed desktop entry: its icon and name go with the window.
    QApplication::setDesktopFileName("com.lumivex.SessionEditor");
}

std::optional<platform::AppFolder> resolveAppFolder(const QStringList& arguments, QString* error) {
    std::optional<std::string> explicitDir;
    for (int i = 1; i < arguments.size(); ++i) {
        // The last --app-dir wins, in either form; a final "--app-dir" with no value after it is
        // ignored.
        if (arguments[i] == "--app-dir" && i + 1 < arguments.size()) {
            explicitDir = arguments[i + 1].toStdString();
        } else if (arguments[i].startsWith("--app-dir=")) {
            explicitDir = arguments[i].mid(10).toStdString();
        }
    }
    std::string err;
    auto folder = platform::AppFolder::resolve(
        explicitDir,
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString(), &err);
    if (!folder && error) *error = QString::fromStdString(err);
    return folder;
}

// Returns the first non-option argument: "--" ends options, the word after "--app-dir" is skipped,
// and a lone "-" counts. "prog --app-dir d s.lmx" gives "s.lmx".
std::optional<QString> fileArgument(const QStringList& arguments) {
    bool options = true;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (options && a == "--") {
            options = false;
        } else if (options && a == "--app-dir") {
            ++i;
        } else if (!options || !a.startsWith('-') || a == "-") {
            return a;
        }
    }
    return std::nullopt;
}

bool ProcessLauncher::startDetached(const std::filesystem::path& program,
                                    const std::filesystem::path& workingDir, std::string* error) {
    const QString path = QString::fromStdString(program.string());
    // Checked first, so a missing program gets a readable message instead of the process error
    // text.
    if (!QFileInfo(path).isExecutable()) {
        if (error) *error = "The program " + program.string() + " is missing or cannot be run.";
        return false;
    }
    QProcess process;
    process.setProgram(path);
    process.setWorkingDirectory(QString::fromStdString(workingDir.string()));
    qint64 pid = 0;
    if (!process.startDetached(&pid)) {
        if (error) *error = process.errorString().toStdString();
        return false;
    }
    return true;
}

double pixelsToTwips(int pixels, double dpi) {
    // 1440 twips per inch; a dpi of zero or less falls back to 96, so 96 pixels give 1440 twips.
    return pixels * 1440.0 / (dpi > 0 ? dpi : 96.0);
}

int twipsToPixels(double twips, double dpi) {
    // Rounds to the nearest pixel: 720 twips at 144 dpi give 72 pixels.
    return static_cast<int>(std::lround(twips * (dpi > 0 ? dpi : 96.0) / 1440.0));
}

}  // namespace lumivex::ui
