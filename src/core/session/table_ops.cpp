#include "session/table_ops.h"

#include <algorithm>

#include "platform/files.h"
#include "session/prepare.h"
#include "session/session_file.h"

namespace lumivex::session {
namespace names = platform::names;
using platform::Message;

namespace {

Message rewriteFailed(const std::filesystem::path& path, const std::string& error) {
    return {
        "Session file error",
        {"Cannot rewrite " + path.filename().string() + ":", error, "The session is unchanged."},
        platform::Buttons::Ok,
        platform::Icon::Exclamation};
}

Outcome refuse(TableHost& h, const Message& m) {
    h.prompter.show(m);
    return Outcome::Refused;
}

std::optional<std::vector<SegmentRecord>> readTable(TableHost& h) {
    auto records = h.table.readAll();
    if (!records || records->empty()) {
        h.prompter.show(rewriteFailed(h.table.workingPath(), "The session cannot be read."));
        return std::nullopt;
    }
    return records;
}

void renumber(std::vector<SegmentRecord>& records) {
    for (std::size_t i = 0; i < records.size(); ++i)
        records[i].SegNum = static_cast<std::int16_t>(i + 1);
}

// Puts a rebuilt table, prepared as the reopen path of Open prepares it, in
// place of the working file at once: a crash, a full disk or another program
// working beside this one leaves either the old session or the new one.
bool replaceTable(TableHost& h, std::vector<SegmentRecord> records, PrepareContext ctx) {
    ctx.count = static_cast<int>(records.size());
    prepareRecords(records, ctx);
    std::string error;
    if (!h.table.replaceAll(records, &error)) {
        h.prompter.show(rewriteFailed(h.table.workingPath(), error));
        return false;
    }
    return true;
}

// Writes the records to be inserted to "tempPaste.tmp", as the insertion reads
// them. The file is written whole under a name of its own and renamed, so
// programs working side by side never see each other's half; the insertion
// itself takes its records from memory.
bool stageInsertion(TableHost& h, const std::vector<SegmentRecord>& content) {
    const auto staged = h.folder.file(names::kTempPaste);
    platform::removeFile(staged);
    std::string error;
    if (saveRecords(staged, content, &error)) return true;
    h.prompter.show(rewriteFailed(staged, error));
    return false;
}

// Deletion of an accepted range; for Cut the marks follow the current segment.
Outcome deleteRange(TableHost& h, Marks range, bool cut) {
    auto records = readTable(h);
    if (!records) return Outcome::Failed;
    DeletionCheck check = checkDeletion(KindMap::of(*records), range);
    if (check.refusal) return refuse(h, *check.refusal);
    const int s = check.range.start;
    const int f = check.range.finish;
    records->erase(records->begin() + (s - 1), records->begin() + f);
    renumber(*records);
    PrepareContext ctx;
    ctx.softStartRequest = true;  // as Open's reopen path asks
    if (!replaceTable(h, std::move(*records), ctx)) return Outcome::Failed;
    SegmentTable& t = h.table;
    t.markDirty();
    t.setCurrent(std::min(s, t.count()));
    if (cut) t.setMarks(t.current(), t.current());
    t.normalise();
    return Outcome::Done;
}

// The insertion check and the insertion of `content` before the current segment.
Outcome insertContent(TableHost& h, std::vector<SegmentRecord> content, PendingOp op,
                      RangeClasses clipboard) {
    auto records = readTable(h);
    if (!records) return Outcome::Failed;
    InsertionCheck check =
        checkInsertion(KindMap::of(*records), h.table.current(), contentClasses(op, clipboard));
    if (check.refusal) return refuse(h, *check.refusal);
    const int p = check.position;
    const int m = static_cast<int>(content.size());
    // The record that was first is first no more; a special record's code
    // bytes are its block and are left alone.
    if (p == 1 && (*records)[0].isRegular()) {
        (*records)[0].Codes[7] &= static_cast<std::uint8_t>(~(bits::kLfSoftOn | bits::kSndSoftOn));
    }
    records->insert(records->begin() + (p - 1), content.begin(), content.end());
    renumber(*records);
    PrepareContext ctx;
    ctx.suppressFirstMarking = true;
    if (!replaceTable(h, std::move(*records), ctx)) return Outcome::Failed;
    SegmentTable& t = h.table;
    t.markDirty();
    // A new BF or SS segment goes before the segment the user was on, which stays current.
    t.setCurrent((op == PendingOp::InsertBf || op == PendingOp::InsertSs) ? p + m : p);
    t.normalise();
    return Outcome::Done;
}

bool fitsKinds(const std::vector<SegmentRecord>& r, PendingOp op) {
    switch (op) {
        case PendingOp::InsertRegular:
            return r.size() == 1 && r[0].isRegular();
        case PendingOp::InsertSs:
            return r.size() == 1 && r[0].kind() == Kind::Supplemental;
        case PendingOp::InsertBf:
            return r.size() == 2 && r[0].kind() == Kind::Bf1 && r[1].kind() == Kind::Bf2;
        case PendingOp::Paste:
            return !r.empty();
    }
    return false;
}

bool exceedsLimit(const SegmentTable& t, std::size_t adding) {
    return t.count() + static_cast<long long>(adding) > kMaxSegments;
}

}  // namespace

// ---- clipboard and marks -----------------------------------------------------

std::optional<Clipboard> readClipboard(const platform::AppFolder& folder) {
    auto bytes = platform::readAll(folder.file(names::kClipboard));
    if (!bytes || !isValidSessionLength(bytes->size())) return std::nullopt;
    Clipboard clip;
    clip.records = decodeRecords(*bytes);
    KindMap kinds = KindMap::of(clip.records);
    auto classes = rangeClasses(kinds, {1, kinds.count()});
    clip.intact = classes && brokenRule(kinds, false) == BrokenRule::None;
    if (classes) clip.classes = *classes;
    return clip;
}

int clipboardCount(const platform::AppFolder& folder) {
    std::error_code ec;
    auto size = std::filesystem::file_size(folder.file(names::kClipboard), ec);
    if (ec || !isValidSessionLength(size)) return 0;
    return static_cast<int>(size / kRecordSize);
}

void selectAll(SegmentTable& t) {
    t.setMarks(1, std::max(t.count(), 1));
}

void applyBoundaries(SegmentTable& t, std::string_view startText, std::string_view finishText) {
    Marks m = boundaries(startText, finishText, {t.selStart(), t.selFinish()}, t.count());
    t.setMarks(m.start, m.finish);
}

// ---- operations --------------------------------------------------------------

Outcome copyMarked(TableHost& h) {
    SegmentTable& t = h.table;
    t.normalise();
    auto records = readTable(h);
    if (!records) return Outcome::Failed;
    const int n = static_cast<int>(records->size());
    // Widened before copying, so the clipboard never holds half a pair.
    auto marks = widenToPairs(KindMap::of(*records), {t.selStart(), t.selFinish()});
    if (!marks) return refuse(h, messages::markingError());
    std::vector<SegmentRecord> clip(records->begin() + (marks->start - 1),
                                    records->begin() + marks->finish);
    if (marks->finish == n && clip.back().isRegular()) {
        // Pasted elsewhere it is no longer the last segment.
        clip.back().Codes[7] &= bits::kTableMask | bits::kBinBeat;
    }
    const auto path = h.folder.file(names::kClipboard);
    std::string error;
    if (!saveRecords(path, clip, &error)) {
        h.prompter.show(rewriteFailed(path, error));
        return Outcome::Failed;
    }
    t.setMarks(marks->start, marks->finish);
    return Outcome::Done;
}

Outcome cutMarked(TableHost& h) {
    SegmentTable& t = h.table;
    const Marks before{t.selStart(), t.selFinish()};
    Outcome s = copyMarked(h);
    if (s != Outcome::Done) return s;
    s = deleteRange(h, {t.selStart(), t.selFinish()}, true);
    if (s != Outcome::Done) {
        t.setMarks(before.start, before.finish);
    }
    return s;
}

Outcome paste(TableHost& h) {
    auto clip = readClipboard(h.folder);
    if (!clip) return Outcome::Cancelled;
    h.table.normalise();
    if (!clip->intact) return refuse(h, messages::insertionError(1));
    if (exceedsLimit(h.table, clip->records.size())) return refuse(h, messages::pasteLimit());
    std::string error;
    const auto staged = h.folder.file(names::kTempPaste);
    platform::removeFile(staged);
    if (!platform::copyAtomically(h.folder.file(names::kClipboard), staged, &error)) {
        h.prompter.show(rewriteFailed(staged, error));
        return Outcome::Failed;
    }
    return insertContent(h, clip->records, PendingOp::Paste, clip->classes);
}

std::optional<SegmentRecord> newSegmentBefore(const std::vector<SegmentRecord>& records, int p) {
    const int n = static_cast<int>(records.size());
    p = std::max(p, 1);
    int right = p;
    while (right <= n && !records[right - 1].isRegular())
        ++right;
    if (right > n) return std::nullopt;
    int left = p - 1;
    while (left >= 1 && !records[left - 1].isRegular())
        --left;
    const SegmentRecord& r = records[right - 1];
    SegmentRecord leftRec = left >= 1 ? records[left - 1] : r;
    if (left < 1) leftRec.Codes[7] &= bits::kTableMask | bits::kBinBeat;

    SegmentRecord rec = r;  // time and code bytes of the segment it leads into
    rec.setFinishBlock(r.startBlock());
    rec.setStartBlock(leftRec.finishBlock());
    PrepareContext ctx;
    ctx.count = n + 1;
    ctx.suppressFirstMarking = true;
    prepareRecord(rec, 1, ctx);
    if (right == n) {
        rec.Codes[7] &=
            static_cast<std::uint8_t>(~(bits::kLastSegment | bits::kLfSoftOff | bits::kSndSoftOff));
    }
    return rec;
}

Outcome insertSegment(TableHost& h) {
    SegmentTable& t = h.table;
    t.normalise();
    if (exceedsLimit(t, 1)) return refuse(h, messages::insertLimit());
    auto records = readTable(h);
    if (!records) return Outcome::Failed;
    int p = t.current();
    if ((*records)[p - 1].kind() == Kind::Bf2) --p;
    platform::removeFile(h.folder.file(names::kTempPaste));
    auto rec = newSegmentBefore(*records, p);
    if (!rec) return refuse(h, messages::insertRowError());
    if (!stageInsertion(h, {*rec})) return Outcome::Failed;
    return insertContent(h, {*rec}, PendingOp::InsertRegular, {});
}

Outcome deleteSegment(TableHost& h) {
    if (h.prompter.show(messages::deleteQuestion()) != platform::Answer::Yes) {
        return Outcome::Cancelled;
    }
    SegmentTable& t = h.table;
    t.normalise();
    KindMap kinds = KindMap::of(t);
    Marks range{t.current(), t.current()};
    if (kinds.at(range.start) == Kind::Bf2) --range.start;
    if (kinds.at(range.finish) == Kind::Bf1) ++range.finish;
    // Only a pair cut off by the start or the end of the table is corrupt; a
    // lone last segment is left to the deletion check.
    if (range.start < 1 || range.finish > kinds.count()) {
        return refuse(h, messages::deletionError(1));
    }
    return deleteRange(h, range, false);
}

Outcome insertPrepared(TableHost& h, const std::vector<SegmentRecord>& records, PendingOp op) {
    if (!fitsKinds(records, op)) return Outcome::Failed;
    h.table.normalise();
    if (exceedsLimit(h.table, records.size())) return refuse(h, messages::pasteLimit());
    if (!stageInsertion(h, records)) return Outcome::Failed;
    return insertContent(h, records, op, {});
}

}  // namespace lumivex::session
