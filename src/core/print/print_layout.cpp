/*
 * Turns the segment records of a session into a printable document of comma-separated fields, and
 * supplies per-table column samples and group starts for laying it out. composeSession walks the
 * records in order: regular and supplemental records become rows appended to a section of their
 * table, which is opened with that table's head lines whenever the table changes; a first
 * biofeedback record, with the second one that follows it, becomes a self-contained section.
 * documentLines flattens the result into one text line for the page head and for each head line
 * and row.
 */
#include "print/print_layout.h"

#include <array>
#include <cstdint>

#include "editing/bf_block.h"
#include "editing/supplemental.h"
#include "platform/numtext.h"
#include "session/segment_table.h"
#include "session/time_value.h"

namespace lumivex::print {
namespace {
using session::SegmentRecord;
namespace bits = session::bits;

// One sample text per column of the regular row, in the same order, for the 30 fields regularRow
// produces; the flag columns share one sample.
constexpr std::string_view kLfo = "LFO";
// Regular table: the blank margin column, number, time, ten values, the light
// flags, the pitch pair, then the sound flags, the Bio column and the closing
// field.
constexpr std::array<std::string_view, 30> kRegularSamples = {
    "Xl",   "888.", "88:88.8l", "88.88.", "88.88.", "888.", "888.", "88.88.", "88.88.", "888.",
    "888.", kLfo,   kLfo,       kLfo,     kLfo,     kLfo,   kLfo,   kLfo,     "888l",   "888l",
    kLfo,   kLfo,   kLfo,       kLfo,     kLfo,     kLfo,   kLfo,   kLfo,     kLfo,     kLfo};
constexpr std::array<std::string_view, 18> kBiofeedbackSamples = {
    "Xl",       "8888",     "Sensorl",  "Finishx.", "Finishx.", "Senstivx",
    "Sensorl",  "Finishx.", "Finishx.", "Senstivx", "Sensorl",  "Finishx.",
    "Finishx.", "Senstivx", "Sensorl",  "Finishx.", "Finishx.", "Senstivx"};
constexpr std::array<std::string_view, 15> kSupplementalSamples = {
    "Xl",    "8888",   "CmndX", "Freq.XX", "Actvx", "Freq.XX", "Actvx", "Freq.XX",
    "Actvx", "Valuex", "Actvx", "Valuex",  "Actvx", "Valuex",  "Actvx"};

// Each entry is the column index where a heading group starts, matching the titles of
// kRegularHead1: 1 segment number, 3 Channel #1, 7 Channel #2, 11 LF options, 18 Pitch, 20 Sound
// options, 28 Bio, 29 the closing field.
constexpr std::array<int, 8> kRegularGroups = {1, 3, 7, 11, 18, 20, 28, 29};
// For the biofeedback block, 2, 6, 10 and 14 are the four channel groups of kBfHead1, each four
// columns wide as appendGroup writes them.
constexpr std::array<int, 6> kBiofeedbackGroups = {1, 2, 6, 10, 14, 18};
// For the supplemental table, 3 to 13 start the value and active pairs of kSsHead1 and 15 the
// Supplemental commands column.
constexpr std::array<int, 8> kSupplementalGroups = {1, 3, 5, 7, 9, 11, 13, 15};

// The three regular head lines sit over the same columns as regularRow: the first names the
// groups, the other two the single columns.
constexpr std::string_view kRegularHead1 =
    ", ,,Channel #1,,,,Channel #2,,,,LF options,,,,,,,Pitch,,Sound options,,,,,,,,Bio,";
constexpr std::string_view kRegularHead2 =
    ",Segment,,Frequency,,Brite,,Frequency,,Brite,,Act,Sft,2nd,Syn,Spc,Spc,Sft, ,,Snd,Act,Sft,"
    "Bin,2nd,Snd,Spc,Sft,FdB,";
constexpr std::string_view kRegularHead3 =
    ",No.,Time,Start,Fin,St,Fn,Start,Fin,St,Fn,ive,On,LFO, ,LF1,LF2,Off,Strt,Fin,Tbl,ive,On,Bs,"
    "BB,Mod,Snd,Off,Ctl,,";
constexpr std::string_view kBfHead1 =
    ", ,Channel #1 Frequency,,,,Channel #1 Brite,,,,Channel #2 Frequency,,,,Channel #2 Brite,,,"
    ",,";
constexpr std::string_view kBfHead2 =
    ", ,Sensor,Start,Finish,Senstv,Sensor,Start,Finish,Senstv,Sensor,Start,Finish,Senstv,Sensor,"
    "Start,Finish,Senstv,";
constexpr std::string_view kBfHead4 = ", ,Pitch,,,,Volume,,,,BiofeedBack Segment,,,,,,,,,";
constexpr std::string_view kBfHead5 =
    ", ,Sensor,Start,Finish,Senstv,Sensor,Start,Finish,Senstv, ,,,,,,,,";
constexpr std::string_view kSsHead1 =
    ", ,,LFO #1,,LFO #2,,Pitch,,Volume,,Brite,,BB2/BB1,,Supplemental,,,,,,,";
constexpr std::string_view kSsHead2 =
    ", ,,Freq.,Actv.,Freq.,Actv.,Freq.,Actv.,Val,Actv.,Val,Actv.,Rat,Actv.,Commands,,,,,,,";

// head gives a line the true flag and row the false one, which is how head lines are told from
// data rows.
Line head(std::string_view text) {
    return Line{splitFields(text), true};
}
Line row(Fields fields) {
    return Line{std::move(fields), false};
}

// Floats use numberText's seven significant digits without a leading zero, so 0.5 prints as ".5".
std::string number(float value) {
    return platform::numberText(static_cast<double>(value));
}
std::string number(int value) {
    return std::to_string(value);
}

bool bit(std::uint8_t byte, std::uint8_t mask) {
    return (byte & mask) != 0;
}

// A sensor's sensitivity with the unit the device documentation gives it.
std::string sensitivityText(int sensor, const editing::BfControls& controls) {
    // Sensor numbers start at 1, while the sens array and sensText are indexed from 0.
    const int input = sensor - 1;
    std::string text = editing::sensText(input, controls.sens[static_cast<std::size_t>(input)]);
    if (sensor == editing::kEdr1 || sensor == editing::kEdr2) return text + "%";
    if (editing::isTempInput(input)) return text + " F";
    return text;
}

// One function's group: sensor, start, finish, sensitivity.
void appendGroup(Fields& out, int sensor, const editing::BfControls& controls, std::string start,
                 std::string finish) {
    // A sensor outside kEdr1..kHb2 still fills four cells, "none" and three blanks, so the groups
    // after it stay in their columns.
    if (sensor < editing::kEdr1 || sensor > editing::kHb2) {
        out.insert(out.end(), {"none", "", "", ""});
        return;
    }
    out.push_back(editing::sensorName(sensor));
    out.push_back(std::move(start));
    out.push_back(std::move(finish));
    out.push_back(sensitivityText(sensor, controls));
}

// The ratio of the binaural-beat bases, by its code in the block.
std::string ratioText(std::uint8_t code) {
    // Codes 1 to 5 name their ratios; 0 and every other code show "2.0".
    switch (code) {
        case 1:
            return "1.5";
        case 2:
            return "1.33";
        case 3:
            return "0.75";
        case 4:
            return "0.67";
        case 5:
            return "0.50";
        default:
            return "2.0";
    }
}

std::int64_t totalTenths(const std::vector<SegmentRecord>& records) {
    std::int64_t total = 0;
    // Only records whose Codes[9] is below 32 add their played time; the sum is in tenths, as
    // session::hms takes it.
    for (const auto& r : records)
        if (r.Codes[9] < 32) total += session::playedTenths(r.Codes);
    return total;
}

// Adds a row to the last section when it is of the same table, otherwise
// opens a new section with that table's head lines.
void addRow(std::vector<Section>& sections, Table table, Fields fields) {
    // A section marked keepTogether is never extended, so a row after a biofeedback block starts a
    // new section with fresh heads. Any table other than Regular gets the supplemental heads;
    // biofeedback sections come from biofeedbackBlock, never through here.
    if (sections.empty() || sections.back().table != table || sections.back().keepTogether) {
        Section s;
        s.table = table;
        s.lines = table == Table::Regular ? regularHeads() : supplementalHeads();
        // headCount is the number of head lines at the start of lines, before any row.
        s.headCount = static_cast<int>(s.lines.size());
        sections.push_back(std::move(s));
    }
    sections.back().lines.push_back(row(std::move(fields)));
}

}  // namespace

std::span<const std::string_view> columnSamples(Table table) {
    switch (table) {
        case Table::Regular:
            return kRegularSamples;
        case Table::Biofeedback:
            return kBiofeedbackSamples;
        case Table::Supplemental:
            return kSupplementalSamples;
    }
    // A Table value outside the enum gives an empty span.
    return {};
}

std::span<const int> groupStarts(Table table) {
    switch (table) {
        case Table::Regular:
            return kRegularGroups;
        case Table::Biofeedback:
            return kBiofeedbackGroups;
        case Table::Supplemental:
            return kSupplementalGroups;
    }
    return {};
}

std::string flagCell(bool set) {
    return set ? "y" : "_";
}

// Inverse of splitFields: joinFields(splitFields(s)) gives s back.
std::string joinFields(const Fields& fields) {
    std::string out;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i) out += ',';
        out += fields[i];
    }
    return out;
}

Fields splitFields(std::string_view line) {
    Fields out;
    std::size_t from = 0;
    for (;;) {
        std::size_t comma = line.find(',', from);
        // substr clamps the length when comma is npos, so the last field runs to the end. "a,,b"
        // gives three fields with an empty middle one, "" gives one empty field, and a trailing
        // comma adds an empty last field.
        out.emplace_back(line.substr(from, comma - from));
        if (comma == std::string_view::npos) return out;
        from = comma + 1;
    }
}

Fields pageHead(std::string_view sessionName, std::string_view totalTime) {
    // Twenty-nine fields: the session name sits in column 3 and the total time in column 23,
    // beside the "Session Time" label in column 18.
    Fields f(29);
    f[1] = "Name:";
    f[3] = std::string(sessionName);
    f[18] = "Session Time";
    f[23] = std::string(totalTime);
    return f;
}

std::vector<Line> regularHeads() {
    return {head(kRegularHead1), head(kRegularHead2), head(kRegularHead3)};
}

std::vector<Line> supplementalHeads() {
    return {head(kSsHead1), head(kSsHead2)};
}

Fields regularRow(const SegmentRecord& r) {
    // Codes 7, 8 and 9 hold the flag bits; each flag column tests one mask from session::bits
    // against one of them.
    const std::uint8_t c7 = r.Codes[7], c8 = r.Codes[8], c9 = r.Codes[9];
    // The table column is the masked table code plus one after two blanks, so code 0 prints "  1".
    // The Bio column is inverted: it shows "y" when kNoBioFd is clear.
    return {"",
            number(r.SegNum),
            platform::trim(r.segTime()),
            number(r.StartFreq1),
            number(r.FinFreq1),
            number(r.StartBrite1),
            number(r.FinBrite1),
            number(r.StartFreq2),
            number(r.FinFreq2),
            number(r.StartBrite2),
            number(r.FinBrite2),
            flagCell(bit(c8, bits::kLfActive)),
            flagCell(bit(c7, bits::kLfSoftOn)),
            flagCell(bit(c9, bits::kDualLfo)),
            flagCell(bit(c8, bits::kSync)),
            flagCell(bit(c8, bits::kSpclLf1)),
            flagCell(bit(c8, bits::kSpclLf2)),
            flagCell(bit(c7, bits::kLfSoftOff)),
            number(r.StartPitch),
            number(r.FinPitch),
            "  " + number((c7 & bits::kTableMask) + 1),
            flagCell(bit(c8, bits::kSndActive)),
            flagCell(bit(c7, bits::kSndSoftOn)),
            flagCell(bit(c7, bits::kBinBeat)),
            flagCell(bit(c9, bits::kDualBb)),
            flagCell(bit(c8, bits::kSndMod)),
            flagCell(bit(c8, bits::kSpclSnd)),
            flagCell(bit(c7, bits::kSndSoftOff)),
            flagCell(!bit(c8, bits::kNoBioFd)),
            " "};
}

Fields supplementalRow(const SegmentRecord& r) {
    namespace ss = editing::ss;
    const auto& c = r.Codes;
    // The frequency fields are reused: StartFreq1 for LFO #1, StartFreq2 for LFO #2 and FinFreq1
    // for the pitch; volume, brightness and ratio come from code bytes, each beside its own active
    // flag.
    const bool mono = bit(c[ss::kFlags], ss::kMonoOk);
    return {"",
            number(r.SegNum),
            "Data",
            number(r.StartFreq1),
            flagCell(bit(c[ss::kLfo1], ss::kPresent)),
            number(r.StartFreq2),
            flagCell(bit(c[ss::kLfo2], ss::kPresent)),
            number(r.FinFreq1),
            flagCell(bit(c[ss::kPitch], ss::kPresent)),
            number(c[ss::kVolume]),
            flagCell(bit(c[ss::kFlags], ss::kVolumeOn)),
            number(c[ss::kBrightness]),
            flagCell(bit(c[ss::kFlags], ss::kBrightnessOn)),
            ratioText(c[ss::kRatio]),
            flagCell(bit(c[ss::kFlags], ss::kRatioOn)),
            mono ? "Mono-color OK" : "",
            ""};
}

Section biofeedbackBlock(const SegmentRecord& first, const SegmentRecord* second) {
    using namespace editing;
    // Without a second record, a record with zeroed codes and Brite1 fields is used instead, so
    // the volume group shows 0 to 0.
    SegmentRecord missing;
    missing.Codes.fill(0);
    missing.StartBrite1 = missing.FinBrite1 = 0;
    const SegmentRecord& two = second ? *second : missing;
    // The controls for both rows are decoded from the block that blockOfPair forms of the two
    // records.
    const BfControls controls = decodeBfBlock(blockOfPair(first, two));
    auto sensor = [&](int column) { return static_cast<int>(controls.sensor[column]); };

    // The lights row is the segment number and four groups (channel 1 frequency and brightness,
    // channel 2 frequency and brightness), each with start and finish taken from the first record.
    Fields lights{"", number(first.SegNum)};
    appendGroup(lights, sensor(kColLfo1), controls, number(first.StartFreq1),
                number(first.FinFreq1));
    appendGroup(lights, sensor(kColBrite1), controls, number(first.StartBrite1),
                number(first.FinBrite1));
    appendGroup(lights, sensor(kColLfo2), controls, number(first.StartFreq2),
                number(first.FinFreq2));
    appendGroup(lights, sensor(kColBrite2), controls, number(first.StartBrite2),
                number(first.FinBrite2));
    lights.emplace_back();

    // The sound row leaves the number column blank; its volume group takes start and finish from
    // the second record's Brite1 fields.
    Fields sound{"", ""};
    appendGroup(sound, sensor(kColPitch), controls, number(first.StartPitch),
                number(first.FinPitch));
    appendGroup(sound, sensor(kColVolume), controls, number(two.StartBrite1),
                number(two.FinBrite1));
    sound.emplace_back();

    Section s;
    s.table = Table::Biofeedback;
    // Two head lines, the lights row, two more head lines and the sound row; headCount covers only
    // the first two, and keepTogether keeps addRow from appending rows to this section.
    s.lines = {head(kBfHead1), head(kBfHead2), row(std::move(lights)),
               head(kBfHead4), head(kBfHead5), row(std::move(sound))};
    s.headCount = 2;
    s.keepTogether = true;
    return s;
}

Document composeSession(const std::vector<SegmentRecord>& records, std::string_view sessionName) {
    Document doc;
    // The page head shows the total of all counted records, worked out before any row.
    doc.pageHead = pageHead(sessionName, session::hms(totalTenths(records)));
    for (std::size_t i = 0; i < records.size(); ++i) {
        const SegmentRecord& r = records[i];
        switch (r.kind()) {
            case session::Kind::Regular:
                addRow(doc.sections, Table::Regular, regularRow(r));
                break;
            case session::Kind::Supplemental:
                addRow(doc.sections, Table::Supplemental, supplementalRow(r));
                break;
            case session::Kind::Bf1: {
                // A Bf1 record is paired only with an immediately following Bf2, which is then
                // skipped by advancing i. A Bf1 without one prints alone, and a Bf2 not right
                // after a Bf1 is not printed.
                const bool paired =
                    i + 1 < records.size() && records[i + 1].kind() == session::Kind::Bf2;
                doc.sections.push_back(biofeedbackBlock(r, paired ? &records[i + 1] : nullptr));
                if (paired) ++i;
                break;
            }
            case session::Kind::Bf2:
                break;  // only ever printed with the record before it
        }
    }
    return doc;
}

std::optional<Document> composeSession(const session::SegmentTable& table) {
    auto records = table.readAll();
    // A table that cannot be read gives no document.
    if (!records) return std::nullopt;
    return composeSession(*records, table.fileName());
}

std::vector<std::string> documentLines(const Document& document) {
    // The page head comes first; each section then adds its own head lines and rows, so head lines
    // repeat for every new section.
    std::vector<std::string> out{joinFields(document.pageHead)};
    for (const auto& section : document.sections)
        for (const auto& line : section.lines)
            out.push_back(joinFields(line.fields));
    return out;
}

}  // namespace lumivex::print
