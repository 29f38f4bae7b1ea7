/*
 * Manages the open session: a SessionFile holding the working records, an optional FileLock claim
 * on its path, and an optional in-memory copy, pending_, that takes every read and write while it
 * exists. Single-record changes go straight to the file by 1-based number. Changes of many records
 * are gathered in pending_ and put in place whole by replaceAll, which writes a replacement file,
 * claims it, commits it and opens it again. Reads and writes reach no record until open or
 * replaceAll has run recount, because count_ stays 0 until then.
 */
#include "session/segment_table.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/files.h"

#include "session/time_value.h"

namespace lumivex::session {

platform::Message badSessionFileMessage() {
    return {"File read ERROR!",
            {"Improper file structure or file corrupt.", "Use 'NEW FILE' as a starting file."},
            platform::Buttons::Ok,
            platform::Icon::Exclamation};
}

SegmentTable::OpenResult SegmentTable::open(const std::filesystem::path& path, std::string* error) {
    // close() drops pending_ and the old file but not the claim. A claim that already covers the
    // path is only moved on with follow(). Otherwise a new claim is taken before the file opens,
    // and lock_ is replaced only when that claim succeeds, so a Busy or Failed result keeps the
    // previous claim.
    close();
    if (locking_ && !lock_.covers(path)) {
        platform::FileLock claim;
        switch (claim.acquire(path, lockWait_, error)) {
            case platform::FileLock::Result::Locked:
                break;
            case platform::FileLock::Result::Busy:
                if (error) *error = platform::openElsewhereText(path.filename().string());
                return OpenResult::Busy;
            case platform::FileLock::Result::Failed:
                return OpenResult::CannotOpen;
        }
        lock_ = std::move(claim);
    } else if (locking_) {
        lock_.follow(path);
    }
    if (!file_.open(path, error, mode())) return OpenResult::CannotOpen;
    if (!isValidSessionLength(file_.length())) {
        // The claim taken above stays in lock_ even though the file is refused.
        file_.close();
        count_ = 0;
        return OpenResult::BadLength;
    }
    // Set only on success, so reopen() always names the last path that opened.
    workingPath_ = path;
    recount();
    return OpenResult::Ok;
}

bool SegmentTable::claimedElsewhere(const std::filesystem::path& path) const {
    if (lock_.covers(path)) return false;
    return platform::isLockedElsewhere(path, lockWait_);
}

SegmentTable::OpenResult SegmentTable::reopen(PrepareContext ctx, std::string* error) {
    std::filesystem::path path = workingPath_;
    OpenResult r = open(path, error);
    if (r != OpenResult::Ok) return r;
    // A prepare failure reports CannotOpen even though the file is open and counted.
    if (!prepareAll(ctx)) return OpenResult::CannotOpen;
    return OpenResult::Ok;
}

void SegmentTable::close() {
    pending_.reset();
    file_.close();
    count_ = 0;
}

void SegmentTable::release() {
    close();
    lock_.release();
}

void SegmentTable::recount() {
    count_ = file_.recordCount();
}

std::optional<SegmentRecord> SegmentTable::read(int n) const {
    // Numbers are 1-based. During a change the in-memory copy answers instead of the file.
    if (n < 1 || n > count_) return std::nullopt;
    if (pending_) return (*pending_)[static_cast<std::size_t>(n - 1)];
    return file_.read(n);
}

bool SegmentTable::write(int n, const SegmentRecord& record) {
    // A read-only file refuses even in-memory writes, so a read-only table prepared in memory
    // keeps exactly what prepareAll produced.
    if (n < 1 || n > count_ || file_.readOnly()) return false;
    if (pending_) {
        (*pending_)[static_cast<std::size_t>(n - 1)] = record;
        ++changes_;
        return true;
    }
    if (!file_.write(n, record)) return false;
    ++changes_;
    return true;
}

std::optional<std::vector<SegmentRecord>> SegmentTable::readAll() const {
    if (pending_) return *pending_;
    return file_.readAll();
}

bool SegmentTable::replaceAll(const std::vector<SegmentRecord>& records, std::string* error) {
    // EACCES is reported for a read-only file, and EBADF for a closed file or an empty list.
    if (!file_.isOpen() || records.empty() || file_.readOnly()) {
        if (error) *error = platform::systemErrorText(file_.readOnly() ? EACCES : EBADF);
        return false;
    }
    const std::filesystem::path path = workingPath_;
    auto next = platform::ReplacementFile::create(path, error);
    if (!next) return false;
    const auto bytes = encodeRecords(records);
    if (!next->write(bytes.data(), bytes.size(), error)) return false;
    // The new version is claimed before it is put in place, so no other
    // program can take it in between.
    platform::FileLock claim;
    if (locking_ && lock_.isLocked()) {
        // The claim is taken on its own duplicate of the replacement's descriptor.
        int fd = ::dup(next->descriptor());
        if (fd < 0 || claim.adopt(fd, path, error) != platform::FileLock::Result::Locked)
            return false;
    }
    if (!next->commit(error)) return false;
    // lock_ is replaced only after a successful commit, so every failure before this point keeps
    // the claim on the old file.
    if (claim.isLocked()) lock_ = std::move(claim);
    pending_.reset();
    file_.close();
    // If this open fails, the table is left closed with no records.
    if (!file_.open(path, error, mode())) {
        count_ = 0;
        return false;
    }
    recount();
    ++changes_;
    return true;
}

bool SegmentTable::beginChange() {
    // This is a snapshot of the whole file. Calling it again replaces any copy already pending.
    if (file_.readOnly()) return false;
    auto records = file_.readAll();
    if (!records) return false;
    pending_ = std::move(*records);
    return true;
}

bool SegmentTable::commitChange(std::string* error) {
    // With no change under way there is nothing to put in place, and that counts as success. The
    // gathered records leave memory whether or not replaceAll succeeds.
    if (!pending_) return true;
    std::vector<SegmentRecord> records = std::move(*pending_);
    pending_.reset();
    return replaceAll(records, error);
}

bool SegmentTable::store(int n, const SegmentRecord& record) {
    auto stored = read(n);
    // An unreadable record counts as different, so it is written.
    if (stored && *stored == record) return false;
    if (!write(n, record)) return false;
    markDirty();
    return true;
}

Kind SegmentTable::kindOf(int n) const {
    auto r = read(n);
    // A record number out of range reads as nullopt and so counts as Regular.
    return r ? r->kind() : Kind::Regular;
}

bool SegmentTable::prepareAll(PrepareContext ctx) {
    auto records = readAll();
    if (!records) return false;
    // count is the number of records actually read, not count_.
    ctx.count = static_cast<int>(records->size());
    prepareRecords(*records, ctx);
    // A file opened for reading is prepared in memory only: it is read as
    // prepared, and never written.
    if (pending_ || file_.readOnly()) {
        pending_ = std::move(*records);
        return true;
    }
    // A rewrite of every record is put in place whole, never record by record.
    auto stored = file_.readAll();
    // When preparing changed nothing, the file is left alone and changes_ does not move.
    if (stored && *stored == *records) return true;
    return replaceAll(*records);
}

void SegmentTable::normalise() {
    // Clamping to at least 1 lets an empty table still yield segment 1. With count 5, marks 7..9
    // become 5..5 and marks 3..0 become 3..3.
    int n = std::max(count_, 1);
    current_ = std::clamp(current_, 1, n);
    selStart_ = std::clamp(selStart_, 1, n);
    selFinish_ = std::min(selFinish_, n);
    if (selFinish_ < selStart_) selFinish_ = selStart_;
}

void SegmentTable::widenMarksToPairs() {
    // A start on the second member of a pair moves back one, and a finish on the first moves
    // forward one. The bounds tests keep both marks within 1..count.
    if (kindOf(selStart_) == Kind::Bf2 && selStart_ > 1) --selStart_;
    if (kindOf(selFinish_) == Kind::Bf1 && selFinish_ < count_) ++selFinish_;
}

SegmentTable::Times SegmentTable::times(int selected) const {
    Times t;
    auto records = readAll();
    if (!records) return t;
    for (std::size_t i = 0; i < records->size(); ++i) {
        const SegmentRecord& r = (*records)[i];
        // Only records with bits 5 to 7 of Codes[9] clear add their time: that is, regular kind
        // without the run-file bit. With three such records of 200 tenths each and selected 2,
        // toSelected is 400 and total is 600. A selected number out of range leaves toSelected at
        // 0.
        if (r.Codes[9] < 32) t.total += playedTenths(r.Codes);
        if (static_cast<int>(i + 1) == selected) t.toSelected = t.total;
    }
    return t;
}

}  // namespace lumivex::session
