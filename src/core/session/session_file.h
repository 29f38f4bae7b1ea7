#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "session/segment_record.h"

namespace lumivex::session {

// A file of 45-byte records opened for random access, read and written in
// place by record number (1-based). Every write reaches the file at once, so
// other readers of the same path see it.
class SessionFile {
  public:
    SessionFile() = default;
    ~SessionFile();
    SessionFile(const SessionFile&) = delete;
    SessionFile& operator=(const SessionFile&) = delete;
    SessionFile(SessionFile&& other) noexcept;
    SessionFile& operator=(SessionFile&& other) noexcept;

    // Opens an existing file for reading and writing, or only for reading
    // (a file that is only read opens also where the user may not write), or
    // for writing where the user may and else for reading (WriteIfAllowed).
    // A file opened for reading refuses every write (readOnly()).
    enum class Mode { ReadWrite, ReadOnly, WriteIfAllowed };
    bool open(const std::filesystem::path& path, std::string* error = nullptr,
              Mode mode = Mode::ReadWrite);
    // Creates a new file in place of whatever had the name, and opens it.
    bool create(const std::filesystem::path& path, std::string* error = nullptr);
    void close();
    bool isOpen() const { return file_ != nullptr; }
    bool readOnly() const { return readOnly_; }
    const std::filesystem::path& path() const { return path_; }

    std::uintmax_t length() const;
    int recordCount() const { return static_cast<int>(length() / kRecordSize); }

    std::optional<SegmentRecord> read(int n) const;
    bool write(int n, const SegmentRecord& record);

    // Whole-file access for operations that touch every record.
    std::optional<std::vector<SegmentRecord>> readAll() const;
    bool writeAll(const std::vector<SegmentRecord>& records);

  private:
    std::FILE* file_ = nullptr;
    std::filesystem::path path_;
    bool readOnly_ = false;
};

// Reads every record of a session file without keeping it open.
std::optional<std::vector<SegmentRecord>> loadRecords(const std::filesystem::path& path,
                                                      std::string* error = nullptr);
// Writes records as a whole session file through a temporary file.
bool saveRecords(const std::filesystem::path& path, const std::vector<SegmentRecord>& records,
                 std::string* error = nullptr);
std::vector<SegmentRecord> decodeRecords(const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> encodeRecords(const std::vector<SegmentRecord>& records);

}  // namespace lumivex::session
