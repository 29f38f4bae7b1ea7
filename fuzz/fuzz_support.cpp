/*
 * Gives each fuzz input an empty sandbox and reads an open session the way the window does. One
 * temporary folder serves the whole process. Each Folders creates its app and user subfolders on
 * first use, then empties both, sparing only the template in app, which it writes when absent.
 * InFolder changes the current folder for its own lifetime. showSession runs the row texts,
 * editors, block readers, times and optional print layout over every record and discards each
 * result.
 */
#include "fuzz_support.h"

#include "editing/bf_block.h"
#include "editing/segment_editor.h"
#include "editing/supplemental.h"
#include "print/print_layout.h"
#include "session/startup.h"

namespace lumivex::fuzz {
namespace fs = std::filesystem;

namespace {

// One folder per process, removed when it ends normally.
const fs::path& processFolder() {
    static testing::TempDir dir;
    return dir.path();
}

void empty(const fs::path& dir, std::string_view keep = {}) {
    std::error_code ec;
    // Errors go into ec instead of throwing. The walk stops at the first failure to open or
    // advance, and a failed removal is ignored.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (!keep.empty() && it->path().filename() == keep) continue;
        fs::remove_all(it->path(), ec);
    }
}

}  // namespace

Folders::Folders() : root(processFolder()) {
    // The lambda runs once per process, so later inputs rely on the subfolders still being there.
    static const bool made = [this] {
        fs::create_directories(app);
        fs::create_directories(user);
        return true;
    }();
    (void)made;
    empty(user);
    empty(app, platform::names::kTemplate);
    if (!fs::exists(appFolder.file(platform::names::kTemplate))) session::writeTemplate(appFolder);
}

fs::path Folders::userFile(const std::string& name, const std::uint8_t* data,
                           std::size_t size) const {
    fs::path path = user / name;
    testing::writeBytes(path, bytesOf(data, size));
    return path;
}

// before_ is captured in the initialiser, before the body changes folder. The destructor passes an
// error_code, so a failed restore never throws.
InFolder::InFolder(const fs::path& dir) : before_(fs::current_path()) {
    fs::current_path(dir);
}

InFolder::~InFolder() {
    std::error_code ec;
    fs::current_path(before_, ec);
}

void showSession(const session::SegmentTable& table, bool print) {
    for (int n = 1; n <= table.count(); ++n) {
        auto record = table.read(n);
        if (!record) continue;
        (void)editing::rowTexts(*record);
        switch (record->kind()) {
            case session::Kind::Regular: {
                editing::SegmentEditor editor;
                // A record the editor does not load skips the parameter walk and the store.
                if (!editor.load(*record)) break;
                for (int p = 0; p < editing::kParamCount; ++p)
                    (void)editor.select(p);
                (void)editor.store(table.count());
                break;
            }
            case session::Kind::Bf1:
            case session::Kind::Bf2:
                if (auto block = editing::bfBlockAt(table, n)) (void)editing::decodeBfBlock(*block);
                break;
            case session::Kind::Supplemental:
                (void)editing::ssControlsOf(*record);
                (void)editing::ssBlockAt(table, n);
                break;
        }
    }
    (void)table.times(table.count());
    if (!print) return;
    if (auto document = print::composeSession(table)) (void)print::documentLines(*document);
}

}  // namespace lumivex::fuzz
