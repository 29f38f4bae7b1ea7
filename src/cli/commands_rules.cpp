// Table commands: insert, delete, copy, cut, paste, global.
#include <ostream>

#include "cli.h"
#include "editing/global_edit.h"
#include "editing/parameters.h"
#include "names.h"
#include "platform/numtext.h"
#include "session/table_ops.h"

namespace lumivex::cli {
namespace {
using session::Outcome;
using session::SegmentTable;

// Parses the FILE and segment arguments and opens the session. Returns an exit
// code when the command cannot go on.
int prepare(Context& ctx, const Args& args, const Command& cmd, std::size_t segArgs,
            SegmentTable& table, std::vector<int>& segs, Access access = Access::Change) {
    // FILE comes first, then exactly segArgs numbers. With segArgs 2, for example, three arguments
    // are needed.
    if (args.size() != 1 + segArgs) return usageError(ctx, cmd, "wrong number of arguments");
    for (std::size_t i = 1; i <= segArgs; ++i) {
        auto v = parseInt(args[i]);
        if (!v) return usageError(ctx, cmd, "'" + args[i] + "' is not a segment number");
        segs.push_back(*v);
    }
    // The order is checked before the session is opened, so a reversed range fails without
    // touching the file.
    if (segArgs == 2 && segs[0] > segs[1]) return usageError(ctx, cmd, "FIRST is after LAST");
    // Access defaults to Change. Copy passes Read because it only reads.
    if (int rc = openSession(ctx, args[0], table, access)) return rc;
    for (int s : segs) {
        // Each number must lie in 1..count. In a session of 8 segments, a 9 is reported through
        // notInSession.
        if (s < 1 || s > table.count()) return notInSession(ctx, cmd, args[0], s, table.count());
    }
    // Callers stop on any non-zero value, so kOk here means go on with the open table and the
    // parsed numbers.
    return kOk;
}

// Maps an operation's outcome to an exit code. Only Done prints a summary, giving the count and
// the current segment as they stand after the operation.
int finish(Context& ctx, const SegmentTable& table, Outcome status, const std::string& what) {
    switch (status) {
        case Outcome::Done:
            ctx.out << table.fileName() << ": " << what << "; " << table.count()
                    << " segments, current segment " << table.current() << "\n";
            return kOk;
        // Refused and Cancelled both exit kRefused. Failed exits kBadFile.
        case Outcome::Refused:  // the message is already on stderr
        case Outcome::Cancelled:
            return kRefused;
        case Outcome::Failed:
            return kBadFile;
    }
    // This is reached only by an Outcome value that the switch does not list.
    return kBadFile;
}

int runInsert(Context& ctx, const Args& args, const Command& cmd) {
    SegmentTable table;
    std::vector<int> segs;
    if (int rc = prepare(ctx, args, cmd, 1, table, segs)) return rc;
    // The operation gets only the host, so the target segment travels as the table's selection.
    table.selectOnly(segs[0]);
    session::TableHost host{table, ctx.folder, ctx.prompter};
    return finish(ctx, table, session::insertSegment(host), "segment inserted");
}

int runDelete(Context& ctx, const Args& args, const Command& cmd) {
    SegmentTable table;
    std::vector<int> segs;
    if (int rc = prepare(ctx, args, cmd, 1, table, segs)) return rc;
    table.selectOnly(segs[0]);
    session::TableHost host{table, ctx.folder, ctx.prompter};
    Outcome s = session::deleteSegment(host);
    // In delete, Cancelled means the confirmation was not given. That earns an extra line before
    // the kRefused exit.
    if (s == Outcome::Cancelled) ctx.err << "Nothing deleted.\n";
    return finish(ctx, table, s, "segment deleted");
}

int runCopyOrCut(Context& ctx, const Args& args, const Command& cmd, bool cut) {
    SegmentTable table;
    std::vector<int> segs;
    // A copy only reads the session.
    if (int rc = prepare(ctx, args, cmd, 2, table, segs, cut ? Access::Change : Access::Read))
        return rc;
    // The current segment and the marks are both set to the argument range before copyMarked or
    // cutMarked runs.
    table.setCurrent(segs[0]);
    table.setMarks(segs[0], segs[1]);
    session::TableHost host{table, ctx.folder, ctx.prompter};
    if (!cut) {
        Outcome s = session::copyMarked(host);
        // The empty text is never printed, because finish prints only on Done.
        if (s != Outcome::Done) return finish(ctx, table, s, "");
        // The printed range is the table's selection, not the arguments, so a range the copy
        // widened shows as it was used.
        ctx.out << table.fileName() << ": segments " << table.selStart() << ".."
                << table.selFinish() << " copied to the clipboard ("
                << session::clipboardCount(ctx.folder) << " records)\n";
        return kOk;
    }
    return finish(ctx, table, session::cutMarked(host), "segments cut to the clipboard");
}

int runPaste(Context& ctx, const Args& args, const Command& cmd) {
    SegmentTable table;
    std::vector<int> segs;
    if (int rc = prepare(ctx, args, cmd, 1, table, segs)) return rc;
    // The clipboard is checked before any selection is made, so an empty clipboard leaves the
    // table as opened.
    if (session::clipboardCount(ctx.folder) == 0) {
        ctx.err << "The clipboard is empty: nothing to paste.\n";
        return kRefused;
    }
    table.selectOnly(segs[0]);
    session::TableHost host{table, ctx.folder, ctx.prompter};
    return finish(ctx, table, session::paste(host), "clipboard pasted");
}

// ---- global ------------------------------------------------------------------

// One NAME=VALUE of `global`, checked before the file is touched.
struct GlobalEdit {
    // What kind of edit this is decides which of the other fields applies.
    enum class What { Value, Box, SoundTable } what = What::Value;
    int index = 0;     // parameter, box or table
    std::string text;  // the label text of a value
    bool on = false;   // a box's new state
};

// A name is tried first as table, then as an option box, then as a parameter, and the first match
// wins. Each refusal sets why through a comma expression and returns an empty optional.
std::optional<GlobalEdit> parseGlobal(const std::string& name, const std::string& value,
                                      std::string& why, std::ostream& err) {
    GlobalEdit e;
    if (platform::iequals(name, "table")) {
        auto t = parseInt(value);
        if (!t || *t < 1 || *t > 4) return why = "table must be 1..4", std::nullopt;
        e.what = GlobalEdit::What::SoundTable;
        // Tables are stored 0-based, so table=3 is kept as index 2.
        e.index = *t - 1;
        return e;
    }
    if (int box = boxByName(name); box >= 0) {
        if (value != "0" && value != "1") return why = name + " must be 0 or 1", std::nullopt;
        e.what = GlobalEdit::What::Box;
        e.index = box;
        // Only "1" turns the box on. "0" turns it off, and any other value was refused just above.
        e.on = value == "1";
        return e;
    }
    int p = paramByName(name);
    if (p < 0) return why = "unknown name '" + name + "'", std::nullopt;
    auto digits = typedDigits(p, value);
    if (!digits) return why = "bad value for " + name + ": '" + value + "'", std::nullopt;
    // The value goes through the typed-value box, as a value typed in global mode.
    editing::TypedValue typed(p);
    // The digits are keyed one at a time, and enter gives the slider value, or nothing when the
    // typed value is not accepted.
    for (char c : *digits)
        typed.key(c);
    auto slider = typed.enter();
    if (!slider) return why = "bad value for " + name + ": '" + value + "'", std::nullopt;
    e.index = p;
    // The stored text is the corrected label of the slider value, so the range later gets the
    // clamped value rather than the raw input. The input and the label are handed to
    // reportFittedParam on err.
    e.text = editing::correctLabel(p, editing::labelFromSliderValue(p, *slider));
    reportFittedParam(err, p, value, e.text);
    return e;
}

int runGlobal(Context& ctx, const Args& args, const Command& cmd) {
    // Fewer than four arguments means there is no NAME=VALUE after FILE FIRST LAST.
    if (args.size() < 4)
        return usageError(ctx, cmd, "FILE, FIRST, LAST and NAME=VALUE are required");
    std::vector<GlobalEdit> edits;
    // Every assignment is parsed before the session is opened, so one bad assignment leaves the
    // file untouched.
    for (std::size_t i = 3; i < args.size(); ++i) {
        std::string name, value, why;
        if (!splitAssignment(args[i], name, value)) {
            return usageError(ctx, cmd, "expected NAME=VALUE, got '" + args[i] + "'");
        }
        auto e = parseGlobal(name, value, why, ctx.err);
        if (!e) return usageError(ctx, cmd, why);
        edits.push_back(*e);
    }
    SegmentTable table;
    std::vector<int> segs;
    // Only FILE FIRST LAST go to prepare, which wants exactly two segment numbers after FILE.
    const Args head(args.begin(), args.begin() + 3);
    if (int rc = prepare(ctx, head, cmd, 2, table, segs)) return rc;
    // The apply functions work over the marked range, which is set from FIRST..LAST here.
    table.setMarks(segs[0], segs[1]);
    // Every record of the range reaches the file at once, or none does.
    session::TableChange change(table);
    // The edits are applied in the order they were given on the command line.
    for (const GlobalEdit& e : edits) {
        switch (e.what) {
            case GlobalEdit::What::Value:
                editing::applyValueOverRange(table, e.index, e.text);
                break;
            case GlobalEdit::What::Box:
                // A right click on a box that shows the opposite state.
                editing::applyBoxOverRange(table, e.index, !e.on);
                break;
            case GlobalEdit::What::SoundTable:
                editing::applyTableOverRange(table, e.index);
                break;
        }
    }
    std::string error;
    // A failed commit writes none of the range, and the message says so.
    if (!change.commit(&error)) {
        ctx.err << args[0] << ": " << error << " (the session is unchanged)\n";
        return kBadFile;
    }
    ctx.out << table.fileName() << ": segments " << table.selStart() << ".." << table.selFinish()
            << (table.dirty() ? " changed" : " unchanged") << "\n";
    return kOk;
}

}  // namespace

// The help texts describe the table rules, the confirmation and the clipboard that these commands
// go through.
void registerTableCommands(Registry& r) {
    r.add({"insert", "insert FILE BEFORE",
           "Inserts a new regular segment before segment BEFORE, leading from the segment\n"
           "before it into the segment after it. On the second record of a Biofeedback\n"
           "segment it goes before the whole segment. A refusal of the table rules prints\n"
           "the program's message and exits 3.\n",
           runInsert});
    r.add({"delete", "delete FILE SEG",
           "Deletes segment SEG (both records of a Biofeedback segment). The program asks\n"
           "\"Do you really want to delete this segment?\": answer with --yes; without it\n"
           "nothing is deleted (exit 3). A refusal of the table rules exits 3.\n",
           runDelete});
    r.add({"copy", "copy FILE FIRST LAST",
           "Copies segments FIRST..LAST (widened to whole Biofeedback segments) to the\n"
           "clipboard Temp.clp in the program's folder, where a later paste finds it,\n"
           "also for another session.\n",
           [](Context& c, const Args& a, const Command& cmd) {
               return runCopyOrCut(c, a, cmd, false);
           }});
    r.add({"cut", "cut FILE FIRST LAST",
           "Copies segments FIRST..LAST to the clipboard, then deletes them under the\n"
           "table rules. A refused deletion still leaves the copy (exit 3).\n",
           [](Context& c, const Args& a, const Command& cmd) {
               return runCopyOrCut(c, a, cmd, true);
           }});
    r.add({"paste", "paste FILE BEFORE",
           "Inserts the clipboard before segment BEFORE under the table rules (at most\n"
           "500 segments in a session). An empty clipboard or a refusal exits 3.\n",
           runPaste});
    r.add({"global", "global FILE FIRST LAST NAME=VALUE ...",
           "Global editing over segments FIRST..LAST: every regular segment of the range\n"
           "gets the value; special segments keep theirs. NAME is a value of 'set'\n"
           "(StartFreq1 .. FinPitch, SegTime; given in display units and clamped as a\n"
           "typed value), an option box of 'set' (0 or 1; as a right click on the box,\n"
           "Soft on stays on segment 1 and Soft off on the last segment) or table=1..4.\n\n"
           "Example: lumivex-cli global my.LX2 2 6 FinBrite1=7 SegTime=0:30.0 sync=1\n",
           runGlobal});
}

}  // namespace lumivex::cli
