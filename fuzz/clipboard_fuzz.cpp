// The clipboard "Temp.clp": it outlives the program, so Paste reads whatever
// the file holds. A small session ("R BF R SS R") is open and the clipboard is
// pasted before its first record, inside and after the Biofeedback pair, and
// at its end.
#include "fuzz_support.h"
#include "session/table_ops.h"

using namespace lumivex;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Folders folders;
    testing::writeBytes(folders.appFolder.file(platform::names::kClipboard),
                        fuzz::bytesOf(data, size));
    const auto working = folders.user / "Work.LX2";
    testing::writePattern(working, "R BF R SS R");
    session::SegmentTable table;
    if (table.open(working) != session::SegmentTable::OpenResult::Ok) return 0;
    testing::ScriptedPrompter prompter;
    session::TableHost host{table, folders.appFolder, prompter};
    (void)session::clipboardCount(folders.appFolder);
    (void)session::readClipboard(folders.appFolder);
    for (int position : {1, 3, 4, 99}) {
        table.setCurrent(position);  // past the end: the last segment, as the window keeps it
        (void)session::paste(host);
    }
    fuzz::showSession(table);
    return 0;
}
