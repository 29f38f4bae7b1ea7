// The main window's entry for a file named on the command line or handed over
// by a file manager.
#include <QFile>
#include <QFrame>
#include <filesystem>

#include "main_window.h"
#include "platform/numtext.h"
#include "session_grid.h"
#include "upload_commands.h"

namespace lumivex::ui {

void MainWindow::openGivenFile(const QString& path) {
    std::error_code ec;
    const std::filesystem::path given = QFile::encodeName(path).toStdString();
    const std::filesystem::path file = std::filesystem::absolute(given, ec).lexically_normal();
    closePopups();
    if (gridFrame_->isVisible()) storeEditor();
    if (platform::iendsWith(file.filename().string(), ".LA2")) {
        uploads_->sessionManager(file);
        if (app_.table.isOpen()) showSession();
        return;
    }
    if (files_->openPath(file) == session::Outcome::Done) grid_->setFirstSegment(1);
    afterFileCommand();
}

}  // namespace lumivex::ui
