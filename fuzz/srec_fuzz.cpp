// An S-record file (".sx") converted to a code file and its listing; the code
// file that comes out is read and planned as "UpLoad Code" would.
#include "album/code_upload.h"
#include "album/srec_converter.h"
#include "fuzz_support.h"

using namespace lumivex;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Folders folders;
    const auto input = folders.userFile("In.sx", data, size);
    testing::ScriptedPrompter prompter;
    album::SrecFileResult result = album::convertSrecFile(input, folders.app, prompter);
    if (result.status != album::SrecStatus::Converted) return 0;
    album::CodeFile code = album::readCodeFile(result.outputs.codeFile);
    if (code.refusal) return 0;
    (void)album::planCodeUpload(code.records, {}, "In.lts");
    return 0;
}
