// An old session file (".lmx") converted with the folder it lies in; the
// session that comes out is opened and shown.
#include "fuzz_support.h"
#include "session/old_format.h"

using namespace lumivex;
namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)session::convertOldSession(fuzz::bytesOf(data, size));

    fuzz::Folders folders;
    folders.userFile("Old.lmx", data, size);
    testing::ScriptedPrompter prompter;
    fuzz::NoProgress progress;
    (void)session::convertFolder(folders.user, folders.appFolder, prompter, progress);

    session::SegmentTable table;
    if (table.open(folders.user / "Old.Lx2") != session::SegmentTable::OpenResult::Ok) return 0;
    fuzz::showSession(table);
    return 0;
}
