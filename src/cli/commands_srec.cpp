// The S-record converter: srec.
#include <ostream>

#include "album/srec_converter.h"
#include "cli.h"
#include "options.h"
#include "platform/prompter.h"

namespace lumivex::cli {
namespace {

// Holds the converter's messages (all of them plain notices) until the line
// an error was met on is known.
class HeldMessages : public platform::Prompter {
  public:
    // Every message is stored and answered with Ok, so the converter never waits on a notice, and
    // printing is deferred until the result is known.
    platform::Answer show(const platform::Message& message) override {
        held.push_back(message);
        return platform::Answer::Ok;
    }
    std::vector<platform::Message> held;
};

int runSrec(Context& ctx, const Args& args, const Command& cmd) {
    Options p(Options::Stray::Argument, 1);
    p.value("--out-dir", "--out-dir needs a folder");
    if (std::string why; !p.parse(args, why)) return usageError(ctx, cmd, why);
    const std::string file = p.arguments().empty() ? std::string() : p.arguments()[0];
    if (file.empty()) return usageError(ctx, cmd, "FILE.sx is required");
    ctx.prompter.about(file);
    // Without --out-dir, outputs go to the program's folder.
    std::filesystem::path folder =
        p.has("--out-dir") ? std::filesystem::path(p.get("--out-dir")) : ctx.folder.dir();
    // Both output names are derived before converting, so each can be confirmed first; a declined
    // replacement returns before any file is written.
    const album::SrecOutputs outputs = album::srecOutputs(file, folder);
    for (const auto& output : {outputs.codeFile, outputs.listingFile}) {
        if (int rc = confirmReplace(ctx, output)) return rc;
    }
    HeldMessages messages;
    auto result = album::convertSrecFile(file, folder, messages);
    // Messages are printed only after conversion, because the error line is known only then.
    for (std::size_t i = 0; i < messages.held.size(); ++i) {
        // The error that aborted the conversion is the last message.
        const bool error = result.status == album::SrecStatus::BadInput &&
                           i + 1 == messages.held.size() && result.errorLine > 0;
        printMessage(ctx.err, messages.held[i],
                     error ? file + ":" + std::to_string(result.errorLine) : file);
    }
    switch (result.status) {
        case album::SrecStatus::Converted:
            ctx.out << file << ": " << result.records << " records -> "
                    << result.outputs.codeFile.string() << ", "
                    << result.outputs.listingFile.string() << "\n";
            return kOk;
        case album::SrecStatus::CannotRead:
        case album::SrecStatus::BadInput:
        case album::SrecStatus::CannotWrite:
            return kBadFile;
    }
    // This return is reached only if the status holds a value outside the listed cases.
    return kBadFile;
}

}  // namespace

void registerSrecCommands(Registry& r) {
    r.add({"srec", "srec FILE.sx [--out-dir DIR]",
           "Converts an S-record file of device code into a code file (.lts, 71-byte\n"
           "records of 64 bytes by memory section, ending with a section 8 record) and a\n"
           "listing (.ltd), both named after FILE up to its first '.', in the program's\n"
           "folder or DIR. The file must start with an S0 line, then S1 lines from 0x8000\n"
           "on, upper-case hexadecimal digits, 32 bytes per line; the conversion ends at\n"
           "the first line at or above 0xF600. Lines off a 32-byte boundary are reported\n"
           "and skipped. On any other fault the conversion is aborted with its message\n"
           "(exit 2); an earlier code file of the same name is then left as it was.\n",
           runSrec});
}

}  // namespace lumivex::cli
