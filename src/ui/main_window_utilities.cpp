// The main window's utilities: include files and code conversion, the
// conversion of old sessions, the sound table editor, the about box and the
// revision notes.
#include "about_window.h"
#include "conversion_panel.h"
#include "device_controller.h"
#include "file_manager_window.h"
#include "main_window.h"
#include "panels.h"
#include "session/old_format.h"
#include "session_view.h"
#include "upload_commands.h"
#include "wave_table_window.h"

namespace lumivex::ui {

void MainWindow::cmdMakeIncludeFile() {
    closePopups();
    commitEditor();
    uploads_->makeIncludeFile();
    if (app_.table.isOpen()) showSession();
}

void MainWindow::cmdConvertSx() {
    closePopups();
    uploads_->convertSx();
}

void MainWindow::cmdSoundTables() {
    closePopups();
    WaveTableWindow window(app_.prompter(), *fileManager_, app_.folder, {}, this);
    uploads_->connectSoundEditor(window);
    window.setEngineeringMode(engineering_);
    // The generator comes back with the components last used while the program runs.
    if (lastWaveComponents_) {
        window.setComponents(*lastWaveComponents_);
        window.regenerate();
    }
    window.exec();
    lastWaveComponents_ = window.settings().components;
}

void MainWindow::cmdConvertFormat() {
    closePopups();
    commitEditor();
    platform::ChooserSetup setup;
    setup.mode = platform::ChooserMode::ConvertToLx2;
    setup.title = "Convert 'Lmx' sessions to 'Lx2' format";
    setup.pattern = "*.lmx";
    setup.folder = files_->sessionFolder();
    // The conversion takes every old session of the folder shown; the button
    // only says which folder. Cancel leaves the folder alone.
    const platform::ChooserResult r = fileManager_->run(
        setup, [](const platform::ChooserChoice&) { return platform::ChooserReply::done(); });
    if (!r.done) return;
    files_->setSessionFolder(r.last.folder);
    device().link.clearStop();
    const session::ConversionReport report =
        session::convertFolder(r.last.folder, app_.folder, app_.prompter(), *progressPanel_);
    progressPanel_->hide();
    // Files the system would not let us read or write are named, so none is
    // lost without a word.
    if (!report.failed.empty()) {
        platform::Message m{"File Conversion",
                            {"These files could not be converted:"},
                            platform::Buttons::Ok,
                            platform::Icon::Exclamation};
        for (const auto& f : report.failed)
            m.lines.push_back(f.file.filename().string() + ": " + f.error);
        app_.prompter().show(m);
    }
}

void MainWindow::cmdAbout() {
    AboutWindow about(app_.prompter(), this);
    about.exec();
}

void MainWindow::cmdRevEditor() {
    closePopups();
    revisions_->showEditorHistory();
}

void MainWindow::cmdRevOS() {
    closePopups();
    revisions_->showDeviceHistory(app_.folder.file("LumOSRevs.txt"));
}

}  // namespace lumivex::ui
