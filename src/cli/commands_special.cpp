// Special segment commands: insert-bf, insert-ss, and the decoded controls
// that `dump` shows for Biofeedback and Supplemental Command segments.
#include <cmath>
#include <cstdio>
#include <ostream>
#include <sstream>

#include "cli.h"
#include "editing/bf_editor.h"
#include "editing/supplemental_editor.h"
#include "names.h"
#include "platform/files.h"
#include "platform/numtext.h"
#include "session/segment_table.h"
#include "session/settings.h"

namespace lumivex::cli {
namespace {
using editing::BfEditor;
using editing::SupplementalEditor;
using session::SegmentRecord;
using session::SegmentTable;

// A number as JSON writes it (a zero before the point, no trailing zeros);
// null for a value that is no number.
std::string jsonNumber(double v) {
    // JSON has no NaN or infinity, so non-finite values become null. %.10g keeps up to ten
    // significant digits without trailing zeros; for example, 12.3 prints as "12.3" and 100.0 as
    // "100".
    if (!std::isfinite(v)) return "null";
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}

// Short names of the columns, sensitivity inputs and additional controls, as
// the commands take them and `dump` shows them.
const char* const kColumnNames[editing::kBfColumns] = {"lfo1",  "brite1", "lfo2",   "brite2",
                                                       "pitch", "volume", "master", "xfade"};
// Each array's order must match the editing indices (kColLfo1, sensitivity input numbers, extra
// numbers), because names are turned into those indices by position.
const char* const kSensNames[editing::kSensInputs] = {"edr1",  "edr2", "temp1",
                                                      "temp2", "hb1",  "hb2"};
const char* const kExtraNames[editing::kBfExtras] = {"bin_beat", "recalibrate", "sync",
                                                     "snd_mod",  "dual_lfo",    "dual_bb"};
const char* const kSpecialNames[editing::kSpecialCount] = {"lfo1",   "lfo2",       "pitch",
                                                           "volume", "brightness", "ratio"};

// A case-insensitive linear search. The first match wins, and -1 means the name is absent.
int indexOf(const char* const* names, int count, const std::string& name) {
    for (int i = 0; i < count; ++i) {
        if (platform::iequals(name, names[i])) return i;
    }
    return -1;
}

// Builds the "bf" object for dump. The xfade column carries only its sensor, while the other
// columns add start and finish.
std::string bfJson(const editing::BfBlock& block) {
    using namespace editing;
    BfControls c = decodeBfBlock(block);
    std::ostringstream o;
    o << "{";
    for (int col = 0; col < kBfColumns; ++col) {
        o << (col ? "," : "") << "\"" << kColumnNames[col]
          << "\":{\"sensor\":" << jsonString(sensorName(c.sensor[col]));
        if (col != kColXFade) {
            bool lfo = col == kColLfo1 || col == kColLfo2;
            // LFO start and finish values are divided by ten, so a stored 123 shows as 12.3; the
            // other columns print unchanged.
            o << ",\"start\":" << jsonNumber(lfo ? c.start[col] / 10.0 : c.start[col])
              << ",\"finish\":" << jsonNumber(lfo ? c.finish[col] / 10.0 : c.finish[col]);
        }
        o << "}";
    }
    o << ",\"sens\":{";
    for (int i = 0; i < kSensInputs; ++i) {
        // Both the raw sensitivity code and the value sensShown derives from it for that input are
        // written.
        o << (i ? "," : "") << "\"" << kSensNames[i] << "\":{\"code\":" << int(c.sens[i])
          << ",\"value\":" << jsonNumber(sensShown(i, c.sens[i])) << "}";
    }
    o << "}";
    for (int e = 0; e < kBfExtras; ++e)
        o << ",\"" << kExtraNames[e] << "\":" << (c.extra[e] ? 1 : 0);
    // The sound table is held zero-based (applyBf stores *t - 1), so a stored 0 prints as table 1.
    o << ",\"table\":" << c.soundTable + 1 << "}";
    return o.str();
}

std::string ssJson(const SegmentRecord& r) {
    using namespace editing;
    SsControls c = ssControlsOf(r);
    std::ostringstream o;
    o << "{";
    // The three scales line up with the first three special names, which are the only ones given a
    // device value.
    const CodedFloatScale* scales[3] = {&kLfoScale, &kLfoScale, &kPitchScale};
    for (int i = 0; i < kSpecialCount; ++i) {
        o << (i ? "," : "") << "\"" << kSpecialNames[i] << "\":{\"on\":" << (c.checked[i] ? 1 : 0)
          << ",\"value\":" << jsonNumber(platform::leadingNumber(c.labels[i]));
        if (i <= kSpPitch) {
            // Each of these controls takes the two codes at 2*i and 2*i+1. The device value is
            // left out when decoding fails.
            if (auto device = decodeFloat(r.Codes[2 * i], r.Codes[2 * i + 1], *scales[i])) {
                o << ",\"device\":" << jsonNumber(*device);
            }
        }
        o << "}";
    }
    o << ",\"mono\":" << (c.mono ? 1 : 0) << "}";
    return o.str();
}

// ---- insert-bf / insert-ss -------------------------------------------------

// The settings of the program's folder; a missing file means the defaults
// (the command-line tool never creates the file).
session::Settings folderSettings(const Context& ctx) {
    // A settings file that is missing or cannot be read falls back to default Settings, so the
    // insert commands still work on a bare folder.
    auto path = ctx.folder.file(platform::names::kSettings);
    if (!platform::fileExists(path)) return {};
    auto bytes = platform::readAll(path);
    if (!bytes) return {};
    return session::parseSettings(std::string(bytes->begin(), bytes->end()), session::PrintFont{});
}

// A number given on the command line as keys for a typed-value box; below
// zero it is typed as 0, held at the lowest as one too high is at the highest.
std::optional<std::string> keysOf(const std::string& value, bool whole) {
    auto v = parseNumber(value);
    if (!v) return std::nullopt;
    // Any negative number becomes "0" before the whole/fraction split, so "-3.5" is typed as 0.
    if (*v < 0) return std::string("0");
    if (whole) {
        // Whole values are reparsed from the original text with parseInt, so the keys come from
        // that parse rather than from the double.
        auto i = parseInt(value);
        if (!i) return std::nullopt;
        return std::to_string(*i);
    }
    char buf[64];
    // Fractions are written with six decimals and then trimmed of trailing zeros and a bare point.
    // For example, 12.3 becomes "12.300000" and then "12.3", and 7 becomes "7.000000" and then
    // "7". The digits before the point stop the loop.
    std::snprintf(buf, sizeof buf, "%.6f", *v);
    std::string s = buf;
    while (s.back() == '0')
        s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
}

std::optional<bool> flagOf(const std::string& value) {
    // Only the exact strings "1" and "0" are accepted; "yes" or " 1" are refused.
    if (value == "1") return true;
    if (value == "0") return false;
    return std::nullopt;
}

// Spaces are removed from both the given value and each sensor name before a case-insensitive
// compare, so spacing and case do not matter. The matching position is returned as the sensor
// code.
std::optional<int> sensorOf(std::string value) {
    std::string compact;
    for (char ch : value) {
        if (ch != ' ') compact += ch;
    }
    for (int code = 0; code < editing::kSensorCount; ++code) {
        std::string name;
        for (const char* p = editing::sensorName(code); *p; ++p) {
            if (*p != ' ') name += *p;
        }
        if (platform::iequals(compact, name)) return code;
    }
    return std::nullopt;
}

template <typename Editor>
std::optional<int> typeInto(Editor& ed, const std::string& keys) {
    for (char k : keys)
        ed.typed().key(k);
    return ed.enterTyped();
}

// Applies one NAME=VALUE to the Biofeedback editor; an error text when it
// cannot.
std::string applyBf(BfEditor& ed, const std::string& name, const std::string& value,
                    std::ostream& err) {
    using namespace editing;
    // Names without a dot can only be table or one of the additional controls; anything else is
    // rejected at the dot check.
    if (platform::iequals(name, "table")) {
        auto t = parseInt(value);
        if (!t || *t < 1 || *t > 4) return "table must be 1..4";
        ed.setSoundTable(*t - 1);
        return {};
    }
    if (int e = indexOf(kExtraNames, kBfExtras, name); e >= 0) {
        auto on = flagOf(value);
        if (!on) return name + " must be 0 or 1";
        ed.setExtra(e, *on);
        return {};
    }
    // The name splits at its last dot, so "lfo1.start" gives head "lfo1" and field "start".
    auto dot = name.rfind('.');
    if (dot == std::string::npos) return "unknown name '" + name + "'";
    std::string head = name.substr(0, dot), field = name.substr(dot + 1);
    // A sensitivity needs both a sensitivity head and the field "sens". "edr1.start" falls through
    // to the column lookup and is reported as an unknown name.
    if (int input = indexOf(kSensNames, kSensInputs, head);
        input >= 0 && platform::iequals(field, "sens")) {
        auto keys = keysOf(value, false);
        if (!keys) return "bad value for " + name + ": '" + value + "'";
        ed.selectSensitivity(input);
        typeInto(ed, *keys);
        // The value as given is set against the text the editor shows after typing, so any
        // clamping becomes visible.
        reportFitted(err, name, value, ed.sensText(input));
        return {};
    }
    int col = indexOf(kColumnNames, kBfColumns, head);
    if (col < 0) return "unknown name '" + name + "'";
    if (platform::iequals(field, "sensor")) {
        auto code = sensorOf(value);
        if (!code)
            return "unknown sensor '" + value + "' (none, EDR1, EDR2, Temp1, Temp2, HB1, HB2)";
        ed.chooseSensor(col, *code);
        return {};
    }
    bool finish = platform::iequals(field, "finish");
    if (!finish && !platform::iequals(field, "start")) return "unknown name '" + name + "'";
    // Only the two LFO columns and pitch take fractional keys; every other column is typed as a
    // whole number.
    bool whole = col != kColLfo1 && col != kColLfo2 && col != kColPitch;
    auto keys = keysOf(value, whole);
    if (!keys) return "bad value for " + name + ": '" + value + "'";
    ed.selectValue(col, finish);
    typeInto(ed, *keys);
    reportFitted(err, name, value, ed.valueText(col, finish));
    return {};
}

std::string applySs(SupplementalEditor& ed, const std::string& name, const std::string& value,
                    std::ostream& err) {
    using namespace editing;
    if (platform::iequals(name, "mono")) {
        auto on = flagOf(value);
        if (!on) return "mono must be 0 or 1";
        ed.setMono(*on);
        return {};
    }
    int i = indexOf(kSpecialNames, kSpecialCount, name);
    if (i < 0) return "unknown name '" + name + "'";
    // "off" only clears the box and leaves the stored value as it was.
    if (platform::iequals(value, "off")) {
        ed.setChecked(i, false);
        return {};
    }
    // Volume and brightness are whole numbers; the other specials keep their fraction.
    auto keys = keysOf(value, i == kSpVolume || i == kSpBrightness);
    if (!keys) return "bad value for " + name + ": '" + value + "'";
    // The box is ticked before typing, so giving a value always turns the control on.
    ed.setChecked(i, true);
    ed.select(i);
    typeInto(ed, *keys);
    reportFitted(err, name, value, ed.label(i));
    return {};
}

// Shared frame of both commands: arguments, the session, the insertion.
template <typename Editor, typename Apply>
int runInsert(Context& ctx, const Args& args, const Command& cmd, Editor& ed, Apply apply,
              const char* what) {
    // Every NAME=VALUE is applied to the editor before the session is opened, so a bad name or
    // value fails without opening FILE.
    if (args.size() < 2) return usageError(ctx, cmd, "FILE and BEFORE are required");
    auto before = parseInt(args[1]);
    if (!before) return usageError(ctx, cmd, "BEFORE must be a segment number");
    for (std::size_t i = 2; i < args.size(); ++i) {
        std::string name, value;
        if (!splitAssignment(args[i], name, value)) {
            return usageError(ctx, cmd, "expected NAME=VALUE, got '" + args[i] + "'");
        }
        if (std::string why = apply(ed, name, value, ctx.err); !why.empty())
            return usageError(ctx, cmd, why);
    }

    SegmentTable table;
    if (int rc = openSession(ctx, args[0], table, Access::Change)) return rc;
    // BEFORE can be range-checked only here, after opening, because the segment count comes from
    // the table.
    if (*before < 1 || *before > table.count())
        return notInSession(ctx, cmd, args[0], *before, table.count());
    // The segment BEFORE is made the only selection, and store inserts the new segment there.
    table.selectOnly(*before);
    session::TableHost host{table, ctx.folder, ctx.prompter};
    // Done gives kOk. Refused and Cancelled give kRefused. Failed, or an outcome outside the
    // switch, falls through to kBadFile.
    switch (ed.store(host)) {
        case session::Outcome::Done:
            ctx.out << args[0] << ": " << what << " inserted, " << table.count()
                    << " segments, current segment " << table.current() << "\n";
            return kOk;
        case session::Outcome::Refused:
        case session::Outcome::Cancelled:
            return kRefused;
        case session::Outcome::Failed:
            break;
    }
    return kBadFile;
}

int runInsertBf(Context& ctx, const Args& args, const Command& cmd) {
    // The Biofeedback editor starts from the folder settings' bfBlock, while the Supplemental
    // editor takes the whole settings.
    BfEditor ed(folderSettings(ctx).bfBlock);
    return runInsert(ctx, args, cmd, ed, applyBf, "Biofeedback control segment");
}

int runInsertSs(Context& ctx, const Args& args, const Command& cmd) {
    SupplementalEditor ed(folderSettings(ctx));
    return runInsert(ctx, args, cmd, ed, applySs, "Supplemental Command segment");
}

std::string bfHelp() {
    using namespace editing;
    std::string h =
        "Inserts a Biofeedback control segment (two records) before segment BEFORE,\n"
        "built from the default settings in the program's folder (Lumivex.In2, or the\n"
        "built-in defaults without it) and changed by the given controls. Values are\n"
        "typed as in the editor: clamped to their range, pitch down to tens. The table\n"
        "rules may refuse the insertion (exit 3, with the program's message).\n\n"
        "Functions (NAME.sensor, NAME.start, NAME.finish):\n";
    // The unit texts follow kColumnNames order and appear only in the help.
    const char* units[kBfColumns] = {
        "Hz 0.5..50", "0..15", "Hz 0.5..50", "0..15",
        "40..600",    "0..15", "0..15",      "1..4 (shown only, never stored)"};
    for (int c = 0; c < kBfColumns; ++c) {
        std::string n = kColumnNames[c];
        // The names are padded to eight columns, so no column name may exceed eight characters;
        // extra names below are padded to thirteen.
        h +=
            "  " + n + std::string(8 - n.size(), ' ') + bfColumnCaption(c) + ", " + units[c] + "\n";
    }
    h += "  sensors: none, EDR1, EDR2, Temp1, Temp2, HB1, HB2\n"
         "Sensitivities (NAME.sens, the value shown):\n"
         "  edr1 edr2 hb1 hb2   15..1000\n"
         "  temp1 temp2         0.33..10\n"
         "Additional controls (0 or 1):\n";
    for (int e = 0; e < kBfExtras; ++e) {
        std::string n = kExtraNames[e];
        h += "  " + n + std::string(13 - n.size(), ' ') + bfExtraCaption(e) + "\n";
    }
    h += "  table=1..4   sound table\n\n"
         "Example: lumivex-cli insert-bf my.LX2 3 lfo1.sensor=EDR1 lfo1.start=12.3 edr1.sens=100\n";
    return h;
}

std::string ssHelp() {
    return "Inserts a Supplemental Command segment before segment BEFORE, built from the\n"
           "special values in the program's folder settings (Lumivex.In2, or the built-in\n"
           "defaults without it) and changed by the given values. Giving a value ticks its\n"
           "box; NAME=off clears it. The table rules may refuse the insertion (exit 3).\n\n"
           "Values:\n"
           "  lfo1 lfo2     LFO #1, LFO #2 in Hz, 0.20..51.10\n"
           "  pitch         40.0..999.9\n"
           "  volume        0..255\n"
           "  brightness    0..255\n"
           "  ratio         BB2 / BB1: 0.50, 0.67, 0.75, 1.33, 1.5 or 2.0 (others fall on the "
           "nearest step)\n"
           "  mono=0|1      Allow Mono-color mode\n\n"
           "Example: lumivex-cli insert-ss my.LX2 2 volume=200 ratio=1.5 lfo1=off\n";
}

}  // namespace

// Returns a fragment that begins with a comma, for appending to a dump object. It is empty for an
// index out of range or any other kind. A Bf1 record yields "bf" only when the next record is Bf2,
// and a Bf2 on its own yields nothing.
std::string specialDumpFields(const std::vector<SegmentRecord>& records, std::size_t index) {
    if (index >= records.size()) return {};
    const SegmentRecord& r = records[index];
    if (r.kind() == session::Kind::Supplemental) return ",\"ss\":" + ssJson(r);
    if (r.kind() == session::Kind::Bf1 && index + 1 < records.size() &&
        records[index + 1].kind() == session::Kind::Bf2) {
        return ",\"bf\":" + bfJson(editing::blockOfPair(r, records[index + 1]));
    }
    return {};
}

void registerSpecialCommands(Registry& r) {
    r.add({"insert-bf", "insert-bf FILE BEFORE [NAME=VALUE ...]", bfHelp(), runInsertBf});
    r.add({"insert-ss", "insert-ss FILE BEFORE [NAME=VALUE ...]", ssHelp(), runInsertSs});
}

}  // namespace lumivex::cli
