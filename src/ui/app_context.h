#pragma once

#include <QLockFile>
#include <memory>
#include <optional>

#include "link_session.h"
#include "message_box_prompter.h"
#include "platform/app_folder.h"
#include "platform/launcher.h"
#include "qt_platform.h"
#include "session/segment_table.h"
#include "session/settings.h"

namespace lumivex::ui {

// Starts the factory-session helper and other programs without waiting.
class ProcessLauncher : public platform::Launcher {
  public:
    bool startDetached(const std::filesystem::path& program,
                       const std::filesystem::path& workingDir, std::string* error) override;
};

// The program's shared state: the application folder, the host seams (message
// boxes, events, clock, the starting of other programs, the device link) and
// the open session. One per running program; windows reach it by reference.
struct AppContext {
    explicit AppContext(platform::AppFolder f) : folder(std::move(f)) {}

    platform::AppFolder folder;
    MessageBoxPrompter messageBoxes;
    // Every message of the program goes through this; tests put a scripted one here.
    platform::Prompter* prompterOverride = nullptr;
    platform::Prompter& prompter() { return prompterOverride ? *prompterOverride : messageBoxes; }
    qt::QtEventPump pump;
    qt::QtClock clock;
    session::Settings settings;
    session::SegmentTable table;
    session::PrintFont printerFont;  // remembered at start, put back at shut-down
    ProcessLauncher launcher;

    // The device link of the program: the port, its pump and clock, the link
    // and the timer that drives it. Made on first use (by the main window),
    // so the prompter and the port variables a test sets up first hold.
    qt::LinkSession& linkSession();

    // Holds the single-instance lock while the program runs.
    std::unique_ptr<QLockFile> lock;
    // Takes the lock; false when another copy of the program holds it.
    bool acquireInstanceLock();

  private:
    std::unique_ptr<qt::LinkSession> linkSession_;
};

// The program's names for the toolkit. No display name is given: the
// toolkit would append it to every window title, and each message box
// carries exactly its own title ("Close File"). The main window names the
// program in its own title when no session is open.
void nameApplication();

// Resolves the application folder from --app-dir, LUMIVEX_HOME or the per-user
// data folder.
std::optional<platform::AppFolder> resolveAppFolder(const QStringList& arguments, QString* error);
// The file named on the command line: the first argument that is neither an
// option nor the value of --app-dir (everything after "--" is a file).
std::optional<QString> fileArgument(const QStringList& arguments);

// Twips (the unit of stored window positions) and pixels at the screen's DPI.
double pixelsToTwips(int pixels, double dpi);
int twipsToPixels(double twips, double dpi);

}  // namespace lumivex::ui
