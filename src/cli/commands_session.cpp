// Session commands: new, dump, show, set, save.
#include <cmath>
#include <iomanip>
#include <ostream>
#include <sstream>

#include "cli.h"
#include "editing/parameters.h"
#include "editing/segment_editor.h"
#include "names.h"
#include "options.h"
#include "platform/file_lock.h"
#include "platform/files.h"
#include "platform/numtext.h"
#include "session/new_session.h"
#include "session/segment_table.h"
#include "session/session_file.h"
#include "session/time_value.h"

namespace lumivex::cli {
namespace {
using editing::SegmentEditor;
using session::SegmentRecord;
using session::SegmentTable;

// The total is taken from the times up to the last segment and formatted with hms.
std::string totalTime(const SegmentTable& table) {
    return session::hms(table.times(table.count()).total);
}

// The one FILE argument of dump, show and save; an option names itself.
int oneFile(Context& ctx, const Args& args, const Command& cmd) {
    // Only checks that a FILE is present. Callers take args[0] themselves.
    Options p(Options::Stray::Unknown, 1);
    if (std::string why; !p.parse(args, why)) return usageError(ctx, cmd, why);
    if (p.arguments().empty()) return usageError(ctx, cmd, "a session FILE is required");
    return kOk;
}

// ---- new -------------------------------------------------------------------

int runNew(Context& ctx, const Args& args, const Command& cmd) {
    Options p(Options::Stray::Argument, 1);
    // -n takes its count either as an option value or as an argument.
    p.valueOrArgument("-n");
    if (std::string why; !p.parse(args, why)) return usageError(ctx, cmd, why);
    const std::string file = p.arguments().empty() ? std::string() : p.arguments()[0];
    const std::string count = p.get("-n");
    if (file.empty() || count.empty()) return usageError(ctx, cmd, "FILE and -n N are required");
    // The prompter is told the file name before any question about it is asked.
    ctx.prompter.about(file);
    // The check yields either a Message, for a refused count such as 0 or 501, or the accepted int
    // count.
    auto checked = session::checkNewSegmentCount(count);
    if (auto* msg = std::get_if<platform::Message>(&checked)) {
        printMessage(ctx.err, *msg);
        return kRefused;
    }
    // The template file of the program's folder holds the default segment.
    SegmentRecord templ = session::defaultRecord();
    // The first record of the template replaces the built-in default, but only when the template
    // loads and holds at least one record.
    if (auto recs = session::loadRecords(ctx.folder.file(platform::names::kTemplate));
        recs && !recs->empty()) {
        templ = recs->front();
    }
    // The replace question comes before the lock. A refused answer returns its code here.
    if (int rc = confirmReplace(ctx, file)) return rc;
    // A session that the window or another command is changing is not replaced.
    platform::FileLock claim;
    // The lock is tried only when the file already exists. The claim is held until this function
    // returns, so the write, the reopen and the prepare all happen under it.
    if (platform::fileExists(file) &&
        claim.acquire(file, kLockWaitSeconds) == platform::FileLock::Result::Busy) {
        ctx.err << platform::openElsewhereText(std::filesystem::path(file).filename().string())
                << "\n";
        return kRefused;
    }
    std::string error;
    // checked holds the int here, because the Message case returned above.
    if (!session::writeNewSession(file, templ, std::get<int>(checked), &error)) {
        ctx.err << file << ": " << error << "\n";
        return kBadFile;
    }
    // The new file is this command's own (claimed above): its records are
    // prepared and put in place whole.
    SegmentTable table;
    if (table.open(file, &error) != SegmentTable::OpenResult::Ok) {
        ctx.err << file << ": " << error << "\n";
        return kBadFile;
    }
    // The displayed name is the file name without its folder.
    table.setFileName(std::filesystem::path(file).filename().string());
    session::PrepareContext prep;
    // The new file is prepared with the same softStartRequest that save uses.
    prep.softStartRequest = true;
    if (!table.prepareAll(prep)) {
        // prepareAll gives no message of its own, so its failure is reported as the system's text
        // for EIO.
        ctx.err << file << ": " << platform::systemErrorText(EIO) << "\n";
        return kBadFile;
    }
    ctx.out << file << ": " << table.count() << " segments, total " << totalTime(table) << "\n";
    return kOk;
}

// ---- dump ------------------------------------------------------------------

// A stored float as JSON: a value that is no number (a damaged record) is
// null, never a number it is not.
std::string floatRoundTrip(float v) {
    // JSON has no NaN or infinity, so a value that is not finite becomes null.
    return std::isfinite(v) ? platform::floatRoundTrip(v) : "null";
}

void dumpRecord(std::ostream& out, const std::vector<SegmentRecord>& records, std::size_t index) {
    const SegmentRecord& r = records[index];
    // Brightness fields and code bytes go through int() so that they print as numbers. SegTime is
    // quoted through jsonString.
    out << "{\"SegNum\":" << r.SegNum << ",\"StartFreq1\":" << floatRoundTrip(r.StartFreq1)
        << ",\"StartBrite1\":" << int(r.StartBrite1)
        << ",\"StartFreq2\":" << floatRoundTrip(r.StartFreq2)
        << ",\"StartBrite2\":" << int(r.StartBrite2) << ",\"StartPitch\":" << r.StartPitch
        << ",\"FinFreq1\":" << floatRoundTrip(r.FinFreq1) << ",\"FinBrite1\":" << int(r.FinBrite1)
        << ",\"FinFreq2\":" << floatRoundTrip(r.FinFreq2) << ",\"FinBrite2\":" << int(r.FinBrite2)
        << ",\"FinPitch\":" << r.FinPitch << ",\"SegTime\":" << jsonString(r.segTime())
        << ",\"Codes\":[";
    for (std::size_t i = 0; i < r.Codes.size(); ++i)
        out << (i ? "," : "") << int(r.Codes[i]);
    // specialDumpFields gets the whole record list and the index, not just this record.
    out << "]" << specialDumpFields(records, index) << "}";
}

int runDump(Context& ctx, const Args& args, const Command& cmd) {
    if (int rc = oneFile(ctx, args, cmd)) return rc;
    SegmentTable table;
    if (int rc = openSession(ctx, args[0], table)) return rc;
    // A failed readAll exits kBadFile with no message printed here.
    auto records = table.readAll();
    if (!records) return kBadFile;
    ctx.out << "{\"segments\":[";
    for (std::size_t i = 0; i < records->size(); ++i) {
        if (i) ctx.out << ",";
        dumpRecord(ctx.out, *records, i);
    }
    ctx.out << "],\"total_time\":\"" << totalTime(table) << "\"}\n";
    return kOk;
}

// ---- show ------------------------------------------------------------------

int runShow(Context& ctx, const Args& args, const Command& cmd) {
    if (int rc = oneFile(ctx, args, cmd)) return rc;
    SegmentTable table;
    if (int rc = openSession(ctx, args[0], table)) return rc;
    auto records = table.readAll();
    if (!records) return kBadFile;
    // The twelve heads form a Seg column, a Start group of five and a Finish group of five, then
    // Time.
    static const char* heads[editing::kParamCount] = {"Seg",    "LF1 Hz", "Br1",    "LF2 Hz",
                                                      "Br2",    "Pitch",  "LF1 Hz", "Br1",
                                                      "LF2 Hz", "Br2",    "Pitch",  "Time"};
    // Each group's widths add to 7+4+7+4+6 = 28, which matches the setw(28) of the Start and
    // Finish heads above.
    static const int widths[editing::kParamCount] = {4, 7, 4, 7, 4, 6, 7, 4, 7, 4, 6, 8};
    ctx.out << "Session " << table.fileName() << "   " << table.count() << " segments   total "
            << totalTime(table) << "\n";
    ctx.out << std::setw(4) << ""
            << "  " << std::left << std::setw(28) << "---------- Start ----------"
            << "  " << std::setw(28) << "---------- Finish ---------" << std::right << "\n";
    for (int c = 0; c < editing::kParamCount; ++c) {
        // Two extra spaces after Seg, after the Start pitch and after the Finish pitch keep the
        // groups apart.
        ctx.out << std::setw(widths[c]) << heads[c] << (c == 0 || c == 5 || c == 10 ? "  " : "");
    }
    ctx.out << "\n";
    for (const auto& r : *records) {
        editing::RowTexts row = editing::rowTexts(r);
        for (int c = 0; c < editing::kParamCount; ++c) {
            std::string cell = row.cells[c];
            bool ch2 = c == editing::kStartFreq2 || c == editing::kFinFreq2;
            // The Channel 2 frequency is put in brackets only for a regular segment whose row
            // marks Channel 2 as dimmed.
            if (ch2 && row.channel2Dimmed && r.isRegular()) cell = "(" + cell + ")";
            ctx.out << std::setw(widths[c]) << cell << (c == 0 || c == 5 || c == 10 ? "  " : "");
        }
        ctx.out << "\n";
    }
    ctx.out << "(values in brackets: Channel 2 frequency not in use)\n";
    return kOk;
}

// ---- set -------------------------------------------------------------------

int runSet(Context& ctx, const Args& args, const Command& cmd) {
    // FILE and SEG come first, followed by at least one NAME=VALUE.
    if (args.size() < 3)
        return usageError(ctx, cmd, "FILE, SEG and at least one NAME=VALUE are required");
    auto seg = parseInt(args[1]);
    if (!seg) return usageError(ctx, cmd, "SEG must be a segment number");
    // Boxes first, so that the Channel 2 frequencies they enable can be set in
    // the same call.
    std::vector<std::pair<int, bool>> boxes;
    std::optional<int> table;
    std::vector<std::pair<int, std::string>> values;
    // Every assignment is checked and sorted into table, boxes or values before the session is
    // opened. A bad one leaves the file untouched.
    for (std::size_t i = 2; i < args.size(); ++i) {
        std::string name, value;
        if (!splitAssignment(args[i], name, value))
            return usageError(ctx, cmd, "expected NAME=VALUE, got '" + args[i] + "'");
        if (platform::iequals(name, "table")) {
            auto t = parseInt(value);
            if (!t || *t < 1 || *t > 4) return usageError(ctx, cmd, "table must be 1..4");
            // The table is stored 0-based, so table=1 is kept as 0.
            table = *t - 1;
            continue;
        }
        if (int box = boxByName(name); box >= 0) {
            if (value != "0" && value != "1") return usageError(ctx, cmd, name + " must be 0 or 1");
            boxes.emplace_back(box, value == "1");
            continue;
        }
        int p = paramByName(name);
        if (p < 0) return usageError(ctx, cmd, "unknown name '" + name + "'");
        // The digits are only checked here. They are rebuilt and keyed once the editor holds the
        // segment.
        if (!typedDigits(p, value))
            return usageError(ctx, cmd, "bad value for " + name + ": '" + value + "'");
        values.emplace_back(p, value);
    }

    SegmentTable tbl;
    if (int rc = openSession(ctx, args[0], tbl, Access::Change)) return rc;
    auto rec = tbl.read(*seg);
    // A SEG that cannot be read, such as 0 or a number past the end, is reported through
    // notInSession.
    if (!rec) return notInSession(ctx, cmd, args[0], *seg, tbl.count());
    SegmentEditor editor;
    // load refuses special segments. The message names the segment by its SegTime text.
    if (!editor.load(*rec)) {
        ctx.err << "Segment " << *seg << " is a " << rec->segTime()
                << " segment; only regular segments are edited here.\n";
        return kRefused;
    }
    // The steps run in a fixed order: boxes, then the table, then the values. A value that needs a
    // box is then already usable.
    for (auto [box, on] : boxes)
        editor.boxClicked(box, on);
    if (table) editor.tableChosen(*table);
    for (const auto& [p, value] : values) {
        // select fails for a parameter not in use, such as a Channel 2 frequency with its boxes
        // off.
        if (!editor.select(p)) {
            ctx.err << editing::paramName(p)
                    << " is not in use: turn on dual_lfo (with lf.active) or dual_bb (with "
                       "bin_beat and snd.active) first.\n";
            return kRefused;
        }
        editing::TypedValue& typed = editor.typed();
        const std::string digits = *typedDigits(p, value);
        for (char c : digits)
            typed.key(c);
        // Only a value that enter accepts moves the slider and is reported.
        if (auto v = typed.enter()) {
            editor.sliderMoved(*v);
            reportFittedParam(ctx.err, p, value,
                              editing::correctLabel(p, editing::labelFromSliderValue(p, *v)));
        }
    }
    // The edited record is stored with the session's count. store tells whether anything changed.
    bool changed = tbl.store(*seg, editor.store(tbl.count()));
    // The row is read back from the table, so it shows what was stored.
    editing::RowTexts row = editing::rowTexts(*tbl.read(*seg));
    for (const auto& c : row.cells)
        ctx.out << c << " ";
    ctx.out << (changed ? "(changed)" : "(unchanged)") << "\n";
    return kOk;
}

// ---- save ------------------------------------------------------------------

int runSave(Context& ctx, const Args& args, const Command& cmd) {
    if (int rc = oneFile(ctx, args, cmd)) return rc;
    SegmentTable table;
    if (int rc = openSession(ctx, args[0], table, Access::Change)) return rc;
    session::PrepareContext prep;
    prep.softStartRequest = true;
    // prepareAll is what writes the prepared records back. Its failure is reported as a write
    // failure.
    if (!table.prepareAll(prep)) {
        ctx.err << args[0] << ": cannot write the file\n";
        return kBadFile;
    }
    ctx.out << args[0] << ": " << table.count() << " segments saved, total " << totalTime(table)
            << "\n";
    return kOk;
}

std::string setHelp() {
    std::string h =
        "Edits one regular segment as the segment editor does and stores it: values are\n"
        "given in display units and clamped as the editor's slider and typed values are.\n\n"
        "Values:\n"
        "  StartFreq1 StartFreq2 FinFreq1 FinFreq2   Hz, 0.5..50 in 0.1 Hz steps\n"
        "  StartBrite1 StartBrite2 FinBrite1 FinBrite2  brightness 0..15\n"
        "  StartPitch FinPitch                         pitch 40..600, rounded down to tens\n"
        "  SegTime                                     m:ss.s or seconds, 0.5..1200 s, in half "
        "seconds\n"
        "Option boxes (0 or 1):\n";
    for (const auto& b : kBoxNames) {
        // Each name is padded to 16 columns before its caption, so a 7-letter name gets 9 spaces.
        h += std::string("  ") + b.name + std::string(16 - std::string(b.name).size(), ' ') +
             editing::boxCaption(b.box) +
             (b.box == editing::kLfActive || b.box == editing::kLfSoftOn ||
                      b.box == editing::kLfSoftOff
                  ? " (light)"
              : b.box == editing::kSndActive || b.box == editing::kSndSoftOn ||
                      b.box == editing::kSndSoftOff
                  ? " (sound)"
                  : "") +
             "\n";
    }
    h += "  table=1..4      sound table\n\n"
         "Example: lumivex-cli set my.LX2 3 StartFreq1=12.5 SegTime=1:30.0 dual_bb=1 table=3\n";
    return h;
}

}  // namespace

// The help text of set is built by setHelp from kBoxNames, so its box list follows that table.
void registerSessionCommands(Registry& r) {
    r.add({"new", "new FILE -n N",
           "Creates a session of N default segments (1..500; a fraction rounds halves to\n"
           "even), prepared as a freshly opened session is. N outside 1..500 is refused\n"
           "with the program's message (exit 3).\n",
           runNew});
    r.add({"dump", "dump FILE",
           "Prints the session as JSON: every record's fields as stored (floats read back\n"
           "to the same single-precision value, SegTime with its blanks, the 12 code\n"
           "bytes) and the total session time.\n",
           runDump});
    r.add(
        {"show", "show FILE", "Prints the session table as the main window shows it.\n", runShow});
    r.add({"set", "set FILE SEG NAME=VALUE ...", setHelp(), runSet});
    r.add({"save", "save FILE",
           "Does to the records what Save does: renumbers them, sets the first and last\n"
           "segment marks and rebuilds the code bytes, then writes them back.\n",
           runSave});
}

}  // namespace lumivex::cli
