// A session file (".LX2") as the user hands it to Open: the file dialog picks
// it, the session is opened, prepared, shown and printed, then closed.
#include "fake_file_chooser.h"
#include "fuzz_support.h"
#include "session/file_commands.h"

using namespace lumivex;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Folders folders;
    folders.userFile("In.LX2", data, size);
    session::SegmentTable table;
    testing::ScriptedPrompter prompter;
    testing::FakeFileChooser chooser;
    testing::FakeLauncher launcher;
    session::FileCommands files(table, folders.appFolder, prompter, chooser, launcher);
    files.setSessionFolder(folders.user);
    chooser.visit({{"In.LX2"}});
    if (files.open() != session::Outcome::Done) return 0;
    fuzz::showSession(table, true);
    (void)files.close();
    return 0;
}
