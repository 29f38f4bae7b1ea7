// Random segments and old-format conversion: randomize, convert-old.
#include <ostream>

#include "cli.h"
#include "editing/random_prefs.h"
#include "editing/randomizer.h"
#include "editing/segment_editor.h"
#include "options.h"
#include "platform/numtext.h"
#include "session/old_format.h"
#include "session/segment_table.h"

namespace lumivex::cli {
namespace {
using platform::countOf;
using session::SegmentTable;

// ---- randomize ---------------------------------------------------------------

int runRandomize(Context& ctx, const Args& args, const Command& cmd) {
    // Exactly three arguments are taken, in the order FILE FIRST LAST, with no options.
    if (args.size() != 3) return usageError(ctx, cmd, "FILE, FIRST and LAST are required");
    auto first = parseInt(args[1]);
    auto last = parseInt(args[2]);
    // Only the lower bound and the order are checked here. For example, 5 3 is refused at once,
    // while a LAST past the end can only be caught after the session is open and its count is
    // known.
    if (!first || !last || *first < 1 || *last < *first) {
        return usageError(ctx, cmd, "FIRST and LAST must be segment numbers with FIRST <= LAST");
    }
    std::string error;
    const auto prefsFile = ctx.folder.file(platform::names::kRandomPrefs);
    // loadRandomPrefs returns usable preferences even when it sets an error. The error is only a
    // warning, and the run goes on with what was returned.
    editing::RandomPrefs prefs = editing::loadRandomPrefs(prefsFile, &error);
    if (!error.empty())
        ctx.err << prefsFile.string() << ": " << error << " (using the default preferences)\n";

    SegmentTable table;
    if (int rc = openSession(ctx, args[0], table, Access::Change)) return rc;
    // For example, a session of 10 segments with LAST 12 exits through notInSession before
    // anything is randomized.
    if (*last > table.count()) return notInSession(ctx, cmd, args[0], *last, table.count());
    // Every record of the range reaches the file at once, or none does.
    session::TableChange change(table);
    // The result carries the counts of randomized and skipped segments and an ok flag. All of them
    // are used only after the commit.
    auto result =
        editing::randomizeSelected(table, *first, *last, prefs, editing::programGenerator());
    // A failed commit writes none of the range, so no rows are printed and the exit is kBadFile.
    if (!change.commit(&error)) {
        ctx.err << args[0] << ": " << error << " (the session is unchanged)\n";
        return kBadFile;
    }
    // The rows are read back after the commit, so they show what the file now holds. A record that
    // cannot be read is left out of the listing without a message.
    for (int n = *first; n <= *last; ++n) {
        auto record = table.read(n);
        if (!record) continue;
        editing::RowTexts row = editing::rowTexts(*record);
        for (const auto& c : row.cells)
            ctx.out << c << " ";
        ctx.out << (record->isRegular() ? "" : "(special, unchanged)") << "\n";
    }
    ctx.out << args[0] << ": " << result.randomized << " segments randomized, " << result.skipped
            << " special segments left unchanged\n";
    // A partial failure still leaves the committed records in place. It is reported after the
    // summary and turns the exit into kBadFile.
    if (!result.ok) {
        ctx.err << args[0] << ": some segments could not be read or written\n";
        return kBadFile;
    }
    return kOk;
}

// ---- convert-old -------------------------------------------------------------

class PrintedProgress : public session::ConversionProgress {
  public:
    // Turns the conversion's progress callbacks into printed lines on the given stream.
    explicit PrintedProgress(std::ostream& out) : out_(out) {}
    void started(int total) override {
        // The total is kept so that each later fileStarted line can show its place, such as
        // "3/12".
        total_ = total;
        out_ << session::convtexts::kPanelTitle << ": " << total << " old sessions\n";
    }
    void fileStarted(int index, const std::filesystem::path& file) override {
        out_ << session::convtexts::kConverting << " " << index << "/" << total_ << " "
             << file.string() << "\n";
    }
    // Nothing is printed at the end, because runConvertOld prints the report after convertFolder
    // returns.
    void finished() override {}

  private:
    std::ostream& out_;
    // This stays 0 until started is called, so a fileStarted line before it would read "n/0".
    int total_ = 0;
};

// With --skip-bad an old file of bad length is reported and skipped (OK)
// instead of ending the conversion (the safe answer, Cancel).
class SkipBadPrompter : public platform::Prompter {
  public:
    SkipBadPrompter(platform::Prompter& inner, std::ostream& err) : inner_(inner), err_(err) {}
    // Only the bad-length message is intercepted: it is printed to err and answered Ok. Every
    // other question goes to the wrapped prompter unchanged.
    platform::Answer show(const platform::Message& message) override {
        if (message == session::badOldLengthMessage()) {
            printMessage(err_, message);
            return platform::Answer::Ok;
        }
        return inner_.show(message);
    }

  private:
    platform::Prompter& inner_;
    std::ostream& err_;
};

int runConvertOld(Context& ctx, const Args& args, const Command& cmd) {
    Options p(Options::Stray::Argument, 1);
    p.flag("--skip-bad");
    if (std::string why; !p.parse(args, why)) return usageError(ctx, cmd, why);
    // DIR is the single positional argument. When it is absent the string is empty and is refused
    // just below.
    const std::string dir = p.arguments().empty() ? std::string() : p.arguments()[0];
    const bool skipBad = p.has("--skip-bad");
    if (dir.empty()) return usageError(ctx, cmd, "DIR is required");
    PrintedProgress progress(ctx.out);
    SkipBadPrompter skipping(ctx.prompter, ctx.err);
    // The wrapper is used only with --skip-bad. Both objects are locals that outlive
    // convertFolder's use of them.
    platform::Prompter& prompter =
        skipBad ? static_cast<platform::Prompter&>(skipping) : ctx.prompter;
    auto report = session::convertFolder(dir, ctx.folder, prompter, progress);

    for (const auto& a : report.albumsWritten)
        ctx.out << "album written: " << a.string() << "\n";
    for (const auto& s : report.skipped)
        ctx.out << "skipped: " << s.string() << "\n";
    for (const auto& f : report.failed)
        ctx.err << f.file.string() << ": " << f.error << "\n";
    // countOf builds the counted words for sessions and albums. The skipped figure is printed as a
    // bare number.
    ctx.out << countOf(report.sessionsWritten.size(), "session") << " converted, "
            << countOf(report.albumsWritten.size(), "album") << " converted, "
            << report.skipped.size() << " skipped";
    // Exit codes follow how the run ended. A finished run is 0 only with no failed file; a
    // question that stopped it gives kRefused; a folder that could not be listed gives kBadFile.
    switch (report.end) {
        case session::ConversionReport::End::Finished:
            ctx.out << "\n";
            return report.failed.empty() ? kOk : kBadFile;
        case session::ConversionReport::End::Cancelled:
            ctx.out << "; conversion cancelled\n";
            return kRefused;
        case session::ConversionReport::End::ListFailed:
            ctx.out << "; nothing converted\n";
            return kBadFile;
    }
    // This is reached only by an End value not listed in the switch.
    return kOk;
}

}  // namespace

// These help texts are the descriptions that the registry holds for randomize and convert-old.
void registerRandomCommands(Registry& r) {
    r.add({"randomize", "randomize FILE FIRST LAST",
           "Randomize Selected Segments over segments FIRST..LAST: every regular segment\n"
           "gets frequencies, brightness, pitch and time drawn between the limits of the\n"
           "random preferences file RndmPref.da2 in the program's folder (written with the\n"
           "defaults when it is missing or damaged), and is prepared and written back.\n"
           "Special segments are left as they are. Each run of the program starts the\n"
           "generator afresh, so the same call on the same file gives the same values.\n"
           "Prints the rows of the range. A range beyond the session exits 3.\n",
           runRandomize});
    r.add({"convert-old", "convert-old DIR [--skip-bad]",
           "Converts every old session (*.lmx) of DIR into a session (.Lx2) and every old\n"
           "album (*.LAL) into an album (.LA2), printing a line per file. An existing\n"
           "output asks \"File already exists !\": --yes overwrites, --no skips the file,\n"
           "and without either the conversion stops there. An old file whose length is\n"
           "not a whole number of records is reported; --yes or --skip-bad skip it and go\n"
           "on, otherwise the conversion stops. Exit 0 when the folder was converted, 3\n"
           "when a question stopped it, 2 when the folder or a file could not be read or\n"
           "written.\n",
           runConvertOld});
}

}  // namespace lumivex::cli
