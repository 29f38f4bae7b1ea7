#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_lock.h"
#include "platform/prompter.h"
#include "session/prepare.h"
#include "session/segment_record.h"
#include "session/session_file.h"

namespace lumivex::session {

// The message shown when a file is not a whole number of records.
platform::Message badSessionFileMessage();

// The open session: the working file itself, changed in place record by
// record, and the state around it.
class SegmentTable {
  public:
    // Opens the working file and counts its records. Refuses (and opens
    // nothing) when the length is not a positive multiple of the record size,
    // or (Busy) when another program is changing the file.
    enum class OpenResult { Ok, CannotOpen, BadLength, Busy };
    OpenResult open(const std::filesystem::path& path, std::string* error = nullptr);
    // Closes the file but keeps the session's claim on it, for the steps of a
    // command that put a new version in place and open it again.
    void close();
    // Closes the file and lets other programs change it.
    void release();

    // A table that changes its file claims it (FileLock) from open() to
    // release(), waiting up to `waitSeconds` for another program to let go; a
    // table that only reads does not.
    void setLocking(bool on, double waitSeconds = 1.0) {
        locking_ = on;
        lockWait_ = waitSeconds;
    }
    // A file this user may not write opens for reading; every change of it
    // is then refused (readOnly() says so), so it is never half-written or
    // replaced. Off: such a file does not open.
    void setReadOnlyOpen(bool on) { readOnlyOpen_ = on; }
    bool readOnly() const { return file_.readOnly(); }
    // A table that only reads opens its file for reading alone; every write
    // then fails.
    void setReadOnly(bool on) { readOnly_ = on; }
    SessionFile::Mode mode() const {
        return readOnly_       ? SessionFile::Mode::ReadOnly
               : readOnlyOpen_ ? SessionFile::Mode::WriteIfAllowed
                               : SessionFile::Mode::ReadWrite;
    }
    // Whether another program is changing the file at `path` (never this table).
    bool claimedElsewhere(const std::filesystem::path& path) const;
    bool isOpen() const { return file_.isOpen(); }
    // The reopen path of Open: opens the working file again, checks its
    // length, recounts and prepares every record with `ctx` (Open asks for a
    // soft start; Insert and Paste suppress the first-segment marking).
    OpenResult reopen(PrepareContext ctx, std::string* error = nullptr);

    int count() const { return count_; }
    void recount();
    const std::filesystem::path& workingPath() const { return workingPath_; }
    void setWorkingPath(const std::filesystem::path& p) { workingPath_ = p; }

    std::optional<SegmentRecord> read(int n) const;
    // Writes record n unconditionally (no dirty flag).
    bool write(int n, const SegmentRecord& record);
    // Compares with the stored record and writes only when a field differs;
    // a change sets the dirty flag. Returns whether it changed.
    bool store(int n, const SegmentRecord& record);

    // Kind of record n; records outside 1..count read as regular so that no
    // rule ever looks before the first or past the last record.
    Kind kindOf(int n) const;
    bool isRegular(int n) const { return kindOf(n) == Kind::Regular; }

    // Prepares every record for storage and writes them back in one pass.
    bool prepareAll(PrepareContext ctx);
    std::optional<std::vector<SegmentRecord>> readAll() const;

    // Puts a whole new table in place of the working file at once (a new
    // version renamed over it) and opens it; on failure the file is as it was
    // and stays open.
    bool replaceAll(const std::vector<SegmentRecord>& records, std::string* error = nullptr);

    // A change of many records: between beginChange() and commitChange() the
    // records are read and written in memory, and commitChange() puts them in
    // place whole, so an interrupted change leaves the old session or the new
    // one, never a mixture. abandonChange() drops what was written.
    bool beginChange();
    bool commitChange(std::string* error = nullptr);
    void abandonChange() { pending_.reset(); }
    bool inChange() const { return pending_.has_value(); }

    // Clamps count, current segment and marks into the table.
    void normalise();
    // Widens the marks to whole Biofeedback pairs.
    void widenMarksToPairs();

    // Session times in tenths: to the end of `selected` and in total.
    struct Times {
        std::int64_t toSelected = 0;
        std::int64_t total = 0;
    };
    Times times(int selected) const;

    // The state around the records. Every change of it, like every change of
    // a record, goes through the named changes below: the one place where the
    // unsaved mark, undo and previews can follow the session.
    // Counts the writes that reached the session (records or the whole
    // table): a change of it says the session changed since it was read.
    std::uint64_t changeCount() const { return changes_; }

    int current() const { return current_; }
    int selStart() const { return selStart_; }
    int selFinish() const { return selFinish_; }
    bool dirty() const { return dirty_; }
    const std::string& fileName() const { return fileName_; }
    // The file the backup copy was last taken from, after a whole copy; the
    // backup only ever reverts that file.
    const std::filesystem::path& backupSource() const { return backupSource_; }

    void setCurrent(int n) { current_ = n; }
    void setMarks(int start, int finish) {
        selStart_ = start;
        selFinish_ = finish;
    }
    // Segment n becomes the current segment and the only one marked.
    void selectOnly(int n) {
        current_ = n;
        setMarks(n, n);
    }
    void markDirty() { dirty_ = true; }
    void clearDirty() { dirty_ = false; }
    void setFileName(std::string name) { fileName_ = std::move(name); }
    void setBackupSource(std::filesystem::path path) { backupSource_ = std::move(path); }

  private:
    SessionFile file_;
    std::filesystem::path workingPath_;
    int count_ = 0;
    std::uint64_t changes_ = 0;
    platform::FileLock lock_;
    bool locking_ = false;
    bool readOnlyOpen_ = false;
    bool readOnly_ = false;
    double lockWait_ = 1.0;
    std::optional<std::vector<SegmentRecord>> pending_;
    int current_ = 1;
    int selStart_ = 1;
    int selFinish_ = 1;
    bool dirty_ = false;
    std::string fileName_ = "New.LX2";
    std::filesystem::path backupSource_;
};

// One change of many records, gathered in memory and put in place whole when
// it is committed (SegmentTable::beginChange); dropped when it is not. Inside
// a change already under way it joins that one.
class TableChange {
  public:
    explicit TableChange(SegmentTable& table)
        : table_(table), own_(!table.inChange() && table.beginChange()) {}
    ~TableChange() {
        if (own_) table_.abandonChange();
    }
    TableChange(const TableChange&) = delete;
    TableChange& operator=(const TableChange&) = delete;
    bool commit(std::string* error = nullptr) {
        if (!own_) return true;
        own_ = false;
        return table_.commitChange(error);
    }

  private:
    SegmentTable& table_;
    bool own_;
};

}  // namespace lumivex::session
