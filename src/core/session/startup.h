#pragma once

#include <functional>
#include <string>

#include "platform/app_folder.h"
#include "platform/prompter.h"
#include "session/segment_table.h"
#include "session/settings.h"

namespace lumivex::session {

inline constexpr const char* kAppTitle = "Lumivex Session Editor";

struct StartupResult {
    bool proceed = false;  // false: another copy runs, end the program
    Settings settings;
    bool settingsCreated = false;
    // A new session (New.LX2) left with changes by a program that did not
    // close; the host opens it and asks for a name (openRecoveredNewSession).
    std::filesystem::path unsavedNewSession;
};

// Before the backup is removed at start-up: when the last program did not
// close (the backup and its note are still there) and the session it had open
// differs from its last saved state, asks "NAME was not closed normally." /
// "Restore its last saved state?" (Yes, the default, puts the backup back). A
// changed new session is kept for the host to save under a name (its path is
// returned). The backup itself is left for startUp to remove.
std::filesystem::path recoverUnclosedSession(const platform::AppFolder& folder,
                                             platform::Prompter& prompter);

// Start-up in its order: the single-instance refusal, the template segment
// file, the backup removal, the settings file (created with its message at a
// first start). The host starts its timer and shows the editor afterwards.
StartupResult startUp(const platform::AppFolder& folder, platform::Prompter& prompter,
                      const PrintFont& printerFont, bool anotherCopyRunning);

// Reads the settings file, creating the default file (with its message) when
// it is missing.
Settings loadSettings(const platform::AppFolder& folder, platform::Prompter& prompter,
                      const PrintFont& printerFont, int currentPort, bool* created = nullptr);
bool saveSettings(const platform::AppFolder& folder, const Settings& settings,
                  std::string* error = nullptr);

// Writes the one-record template "New.New" with the default segment.
bool writeTemplate(const platform::AppFolder& folder, std::string* error = nullptr);

// The scratch files removed at shut-down.
void removeScratchFiles(const platform::AppFolder& folder);

struct ShutdownHooks {
    // Runs Save As for the new, unnamed session; false when the user cancelled
    // or it failed, which keeps the program running with its work.
    std::function<bool()> saveAs;
    // Lets the device link send its closing command and drain its queue.
    std::function<void()> closeLink;
    // The settings as the controls show them now.
    std::function<Settings()> currentSettings;
};

// Shut-down in its order. Returns false when the user cancelled the save, in
// which case nothing was closed or deleted.
bool shutDown(SegmentTable& table, const platform::AppFolder& folder, platform::Prompter& prompter,
              const ShutdownHooks& hooks);

// Whether the open session is the new, unnamed one (its working file ends in
// "NEW.LX2" whatever the case).
bool isNewSession(const SegmentTable& table);
// The same test by the whole path: the working file is the application
// folder's "New.LX2" (a session of that name kept elsewhere is a named one).
bool isNewSession(const SegmentTable& table, const platform::AppFolder& folder);

}  // namespace lumivex::session
