#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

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
    // nothing) when the length is not a positive multiple of the record size.
    enum class OpenResult { Ok, CannotOpen, BadLength };
    OpenResult open(const std::filesystem::path& path, std::string* error = nullptr);
    void close();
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
    std::optional<std::vector<SegmentRecord>> readAll() const { return file_.readAll(); }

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

    int current = 1;
    int selStart = 1;
    int selFinish = 1;
    bool dirty = false;
    std::string fileName = "New.LX2";
    // The file the backup copy was last taken from, after a whole copy; the
    // backup only ever reverts that file.
    std::filesystem::path backupSource;

private:
    SessionFile file_;
    std::filesystem::path workingPath_;
    int count_ = 0;
};

}  // namespace lumivex::session
