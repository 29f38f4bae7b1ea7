// A code file (".lts") uploaded with "UpLoad Code" to a device on a fake
// serial port: read, planned for each setting of the three section boxes
// (all checked first, as the dialog opens), and sent through the link until
// the end of every section has been awaited. An upload that never ends is a
// hang, which libFuzzer's -timeout reports.
#include "album/code_upload.h"
#include "fuzz_support.h"
#include "link/link_rig.h"

using namespace lumivex;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Folders folders;
    const auto file = folders.userFile("In.lts", data, size);
    testing::LinkRig rig;
    rig.openAt(link::kUploadSpeed);
    for (int boxes = 7; boxes >= 0; --boxes) {
        const album::CodeBoxes checked{(boxes & 1) != 0, (boxes & 2) != 0, (boxes & 4) != 0};
        (void)album::uploadCodeFile(file, checked, rig.link(), rig.dev.upload);
    }
    return 0;
}
