// An album file (".LA2") loaded in the file manager window, its sessions read
// and prepared into the device's image and written as an include file, the
// album saved again. The folder shown holds a few sessions (whole, lower-case
// named, damaged); lines naming other sessions go through the missing-session
// questions. (Sending an image over the link is the code file target's part.)
#include <algorithm>

#include "album/album.h"
#include "album/session_upload.h"
#include "fuzz_support.h"

using namespace lumivex;
namespace fs = std::filesystem;

namespace {

// The window while an album loads: answers each missing session in turn with
// "Set New Path", "Delete from Album" and, now and then, Cancel.
class RotatingHost : public album::AlbumHost {
  public:
    RotatingHost(fs::path folder, bool useDefault)
        : folder_(std::move(folder)), useDefault_(useDefault) {}
    fs::path folderShown() const override { return folder_; }
    bool useAsDefault() const override { return useDefault_; }
    album::Resolution resolveMissing(const album::MissingSession&) override {
        switch (asked_++ % 5) {
            case 0:
            case 2:
                return album::Resolution::SetNewPath;
            case 4:
                return album::Resolution::Cancel;
            default:
                return album::Resolution::DeleteFromAlbum;
        }
    }

  private:
    fs::path folder_;
    bool useDefault_;
    int asked_ = 0;
};

bool inside(const fs::path& path, const fs::path& root) {
    std::error_code ec;
    fs::path real = fs::weakly_canonical(path, ec);
    if (ec) return false;
    auto [end, unused] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
    return end == root.end();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Folders folders;
    testing::writePattern(folders.user / "A.LX2", "R BF R SS R");
    testing::writePattern(folders.user / "b.lx2", "R R");
    testing::writeBytes(folders.user / "Damaged.LX2", fuzz::Bytes(44, 0x20));
    testing::writePattern(folders.user / "Pair.LX2", "R BF");
    const fs::path album = folders.userFile("In.LA2", data, size);
    // Relative folders in the album are taken from here, inside the sandbox.
    fuzz::InFolder here(folders.user);

    testing::ScriptedPrompter prompter;
    RotatingHost host(folders.user, size % 2 == 1);
    album::Album list(folders.appFolder, prompter);
    (void)list.openFile(album, host);
    (void)list.names();

    // Preparing writes the records back to the listed sessions: only
    // those of the sandbox are kept, whatever else an album line names.
    const fs::path root = fs::canonical(folders.root);
    for (int i = list.count() - 1; i >= 0; --i) {
        if (!inside(list.entries()[static_cast<std::size_t>(i)].path, root)) list.removeAt(i);
    }
    list.spaceCheck(0);
    (void)album::makeIncludeFile(list, folders.app, prompter);
    (void)list.save(folders.user);
    return 0;
}
