// The table operations on damaged sequences of segments: a session of any
// mix of kinds (Biofeedback halves alone, special segments at the end, two of
// a kind side by side, any option bits) takes a sequence of the editor's
// commands: marks and current segment, Copy, Cut, Paste, Insert and Delete
// Segment, inserting Biofeedback and supplemental segments, global editing,
// randomizing, and records overwritten with raw bytes.
#include <fuzzer/FuzzedDataProvider.h>

#include "editing/bf_block.h"
#include "editing/global_edit.h"
#include "editing/randomizer.h"
#include "editing/supplemental.h"
#include "fuzz_support.h"
#include "session/session_file.h"
#include "session/settings.h"
#include "session/table_ops.h"

using namespace lumivex;
using session::Kind;

namespace {

// One record per byte: the byte is its Codes[9], which holds the kind.
session::SegmentRecord recordOf(std::uint8_t codes9) {
    // The kind is the byte masked with kKindMask; the whole byte is then written back, so its
    // other bits reach the record as option bits.
    const auto kind = static_cast<Kind>(codes9 & session::kKindMask);
    session::SegmentRecord r = kind == Kind::Regular ? testing::regular() : testing::special(kind);
    // Written after the template is built, so this byte replaces whatever Codes[9] the template
    // had.
    r.Codes[9] = codes9;
    return r;
}

// Runs one command chosen by a byte of in, with its arguments also taken from in; host.table is
// the table it edits.
void runOne(FuzzedDataProvider& in, session::TableHost& host, testing::ScriptedPrompter& prompter,
            editing::RandomGenerator& generator) {
    session::SegmentTable& t = host.table;
    // The count is read before the command; indices range from -1 to count+2 so they also land
    // just outside both ends.
    const int count = t.count();
    switch (in.ConsumeIntegralInRange<int>(0, 14)) {
        case 0:
            t.setCurrent(in.ConsumeIntegralInRange<int>(-1, count + 2));
            break;
        case 1: {
            const int start = in.ConsumeIntegralInRange<int>(-1, count + 2);
            const int finish = in.ConsumeIntegralInRange<int>(-1, count + 2);
            t.setMarks(start, finish);
            break;
        }
        case 2:
            (void)session::copyMarked(host);
            break;
        case 3:
            (void)session::cutMarked(host);
            break;
        case 4:
            (void)session::paste(host);
            break;
        case 5:
            (void)session::insertSegment(host);
            break;
        case 6:
            // The Yes is queued before deleteSegment so its confirmation goes ahead.
            prompter.answer(platform::Answer::Yes);
            (void)session::deleteSegment(host);
            break;
        case 7: {
            // Both records from bfRecords are inserted together in one call as the Biofeedback
            // pair.
            auto pair = editing::bfRecords(session::kDefaultBfBlock);
            (void)session::insertPrepared(host, {pair[0], pair[1]}, session::PendingOp::InsertBf);
            break;
        }
        case 8:
            (void)session::insertPrepared(
                host, {editing::ssRecord(editing::ssControlsFrom(session::Settings{}))},
                session::PendingOp::InsertSs);
            break;
        case 9:
            session::selectAll(t);
            // After everything is selected, the marks are widened to whole pairs.
            t.widenMarksToPairs();
            break;
        case 10: {
            // Boundary texts are arbitrary, up to 8 characters each.
            const std::string start = in.ConsumeRandomLengthString(8);
            const std::string finish = in.ConsumeRandomLengthString(8);
            session::applyBoundaries(t, start, finish);
            break;
        }
        case 11: {
            // One parameter from 1 to 11 gets a value text; a box from 0 to 14 is set on or off;
            // and a table choice from 0 to 3 is applied, all over the current range.
            const int param = in.ConsumeIntegralInRange<int>(1, 11);
            (void)editing::applyValueOverRange(t, param, in.ConsumeRandomLengthString(8));
            (void)editing::applyBoxOverRange(t, in.ConsumeIntegralInRange<int>(0, 14),
                                             in.ConsumeBool());
            editing::applyTableOverRange(t, in.ConsumeIntegralInRange<int>(0, 3));
            break;
        }
        case 12:
            (void)editing::randomizeSelected(t, t.selStart(), t.selFinish(),
                                             editing::defaultRandomPrefs(), generator);
            break;
        case 13: {
            // A record damaged in place, as another program might leave it.
            std::array<std::uint8_t, session::kRecordSize> raw{};
            // When the input runs out, ConsumeIntegral returns 0, so the rest of the record is
            // zero bytes.
            for (auto& b : raw)
                b = in.ConsumeIntegral<std::uint8_t>();
            (void)t.write(in.ConsumeIntegralInRange<int>(1, std::max(count, 1)),
                          session::decodeRecord(raw));
            break;
        }
        case 14:
            t.normalise();
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    std::vector<session::SegmentRecord> records;
    // Between 1 and 48 records, so the session is never empty.
    const std::size_t n = in.ConsumeIntegralInRange<std::size_t>(1, 48);
    for (std::size_t i = 0; i < n; ++i) {
        records.push_back(recordOf(in.ConsumeIntegral<std::uint8_t>()));
        // SegNum is set after recordOf so that each record carries its 1-based position.
        records.back().SegNum = static_cast<std::int16_t>(i + 1);
    }
    fuzz::Folders folders;
    const auto working = folders.user / "Work.LX2";
    // The records are saved and reopened so that the table is built by open, as a real session is.
    session::saveRecords(working, records);
    session::SegmentTable table;
    if (table.open(working) != session::SegmentTable::OpenResult::Ok) return 0;
    testing::ScriptedPrompter prompter;
    session::TableHost host{table, folders.appFolder, prompter};
    editing::RandomGenerator generator;
    // At most 12 commands, stopping early once the input is used up.
    for (int step = 0; step < 12 && in.remaining_bytes() > 0; ++step) {
        runOne(in, host, prompter, generator);
        // A command that closed the table ends the run, since later commands need an open table.
        if (!table.isOpen()) break;
    }
    fuzz::showSession(table);
    return 0;
}
