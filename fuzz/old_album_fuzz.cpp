// An old album list (".LAL") converted with the folder it lies in, and the
// album that comes out loaded as the file manager window loads it.
#include "album/album.h"
#include "fuzz_support.h"
#include "session/old_format.h"

using namespace lumivex;
namespace fs = std::filesystem;

namespace {

// Deletes every session the converted album misses.
class DeletingHost : public album::AlbumHost {
  public:
    explicit DeletingHost(fs::path folder) : folder_(std::move(folder)) {}
    fs::path folderShown() const override { return folder_; }
    bool useAsDefault() const override { return false; }
    album::Resolution resolveMissing(const album::MissingSession&) override {
        return album::Resolution::DeleteFromAlbum;
    }

  private:
    fs::path folder_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)session::convertOldAlbum(fuzz::textOf(data, size));

    fuzz::Folders folders;
    folders.userFile("Old.LAL", data, size);
    // One old session the album may name; it converts beside it.
    fuzz::Bytes old(35, 0);
    old[0] = 1;
    testing::writeBytes(folders.user / "a.lmx", old);
    fuzz::InFolder here(folders.user);

    testing::ScriptedPrompter prompter;
    fuzz::NoProgress progress;
    (void)session::convertFolder(folders.user, folders.appFolder, prompter, progress);

    album::Album list(folders.appFolder, prompter);
    DeletingHost host(folders.user);
    (void)list.openFile(folders.user / "Old.LA2", host);
    return 0;
}
