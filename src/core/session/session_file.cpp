/*
 * Wraps a C stdio stream over a session file, reading and writing 45-byte records by 1-based
 * number at byte (n-1)×45, and converts whole record lists to and from bytes. open chooses the
 * fopen mode from Mode, with a read-only fallback for WriteIfAllowed. create always makes a fresh
 * file exclusively. Every write is flushed before it reports. loadRecords and saveRecords go
 * through platform helpers and use no SessionFile.
 */
#include "session/session_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files.h"

namespace lumivex::session {
namespace fs = std::filesystem;

SessionFile::~SessionFile() {
    close();
}

SessionFile::SessionFile(SessionFile&& other) noexcept
    : file_(other.file_), path_(std::move(other.path_)), readOnly_(other.readOnly_) {
    other.file_ = nullptr;
}

SessionFile& SessionFile::operator=(SessionFile&& other) noexcept {
    if (this != &other) {
        close();
        file_ = other.file_;
        path_ = std::move(other.path_);
        readOnly_ = other.readOnly_;
        other.file_ = nullptr;
    }
    return *this;
}

bool SessionFile::open(const fs::path& path, std::string* error, Mode mode) {
    close();
    // "r+b" needs an existing file, so open never creates one.
    file_ = std::fopen(path.string().c_str(), mode == Mode::ReadOnly ? "rb" : "r+b");
    // readOnly_ is true here only when ReadOnly was asked for; WriteIfAllowed sets it below only
    // when it falls back.
    readOnly_ = file_ && mode == Mode::ReadOnly;
    // The fallback to reading happens only for permission or read-only filesystem errors. If the
    // read open also fails, errno is restored to the write error so the message says why writing
    // failed.
    if (!file_ && mode == Mode::WriteIfAllowed &&
        (errno == EACCES || errno == EROFS || errno == EPERM)) {
        const int writeError = errno;
        file_ = std::fopen(path.string().c_str(), "rb");
        readOnly_ = file_ != nullptr;
        if (!file_) errno = writeError;
    }
    if (!file_) {
        if (error) *error = platform::systemErrorText(errno);
        return false;
    }
    path_ = path;
    return true;
}

bool SessionFile::create(const fs::path& path, std::string* error) {
    close();
    // Always a new file of this program's own: whatever had the name (another
    // program's file of the same name, a link placed there) is unlinked, never
    // written through or shared.
    for (int attempt = 0; attempt < 10; ++attempt) {
        // O_EXCL with O_NOFOLLOW fails on any existing name, link included, instead of opening it.
        // The name is then unlinked and the open retried, up to 10 times, after which EEXIST is
        // reported.
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST && ::unlink(path.c_str()) == 0) continue;
            // After a failed unlink, errno is unlink's, so ENOENT here means the name was removed
            // by someone else first.
            if (errno == ENOENT) continue;  // gone between the two calls
            if (error) *error = platform::systemErrorText(errno);
            return false;
        }
        file_ = ::fdopen(fd, "w+b");
        if (!file_) {
            if (error) *error = platform::systemErrorText(errno);
            ::close(fd);
            return false;
        }
        path_ = path;
        return true;
    }
    if (error) *error = platform::systemErrorText(EEXIST);
    return false;
}

void SessionFile::close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    readOnly_ = false;
}

std::uintmax_t SessionFile::length() const {
    if (!file_) return 0;
    // This moves the stream position to the end; read and readAll seek again before reading. Any
    // failure reads as length 0, which isValidSessionLength rejects.
    if (std::fseek(file_, 0, SEEK_END) != 0) return 0;
    long len = std::ftell(file_);
    return len < 0 ? 0 : static_cast<std::uintmax_t>(len);
}

std::optional<SegmentRecord> SessionFile::read(int n) const {
    if (!file_ || n < 1) return std::nullopt;
    // For example, record 3 starts at byte 90.
    if (std::fseek(file_, static_cast<long>(n - 1) * static_cast<long>(kRecordSize), SEEK_SET) != 0)
        return std::nullopt;
    std::array<std::uint8_t, kRecordSize> buf{};
    if (std::fread(buf.data(), 1, kRecordSize, file_) != kRecordSize) return std::nullopt;
    return decodeRecord(buf);
}

bool SessionFile::write(int n, const SegmentRecord& record) {
    if (!file_ || readOnly_ || n < 1) return false;
    if (std::fseek(file_, static_cast<long>(n - 1) * static_cast<long>(kRecordSize), SEEK_SET) != 0)
        return false;
    auto buf = encodeRecord(record);
    bool ok = std::fwrite(buf.data(), 1, kRecordSize, file_) == kRecordSize;
    // The stream is flushed even after a short write, and true is returned only when both the
    // write and the flush succeeded.
    return std::fflush(file_) == 0 && ok;
}

std::optional<std::vector<SegmentRecord>> SessionFile::readAll() const {
    if (!file_) return std::nullopt;
    std::uintmax_t len = length();
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(len));
    if (std::fseek(file_, 0, SEEK_SET) != 0) return std::nullopt;
    if (len && std::fread(bytes.data(), 1, bytes.size(), file_) != bytes.size())
        return std::nullopt;
    // A trailing partial record is dropped; for example, 100 bytes yields two records.
    return decodeRecords(bytes);
}

bool SessionFile::writeAll(const std::vector<SegmentRecord>& records) {
    if (!file_ || readOnly_) return false;
    auto bytes = encodeRecords(records);
    // This writes from offset 0 without truncating, so a shorter list leaves the old tail bytes in
    // the file.
    if (std::fseek(file_, 0, SEEK_SET) != 0) return false;
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size();
    return std::fflush(file_) == 0 && ok;
}

std::vector<SegmentRecord> decodeRecords(const std::vector<std::uint8_t>& bytes) {
    std::vector<SegmentRecord> out;
    out.reserve(bytes.size() / kRecordSize);
    for (std::size_t off = 0; off + kRecordSize <= bytes.size(); off += kRecordSize) {
        out.push_back(decodeRecord(
            std::span<const std::uint8_t, kRecordSize>(bytes.data() + off, kRecordSize)));
    }
    return out;
}

std::vector<std::uint8_t> encodeRecords(const std::vector<SegmentRecord>& records) {
    std::vector<std::uint8_t> bytes(records.size() * kRecordSize);
    for (std::size_t i = 0; i < records.size(); ++i) {
        encodeRecord(records[i], std::span<std::uint8_t, kRecordSize>(
                                     bytes.data() + i * kRecordSize, kRecordSize));
    }
    return bytes;
}

std::optional<std::vector<SegmentRecord>> loadRecords(const fs::path& path, std::string* error) {
    auto bytes = platform::readAll(path, error);
    if (!bytes) return std::nullopt;
    return decodeRecords(*bytes);
}

bool saveRecords(const fs::path& path, const std::vector<SegmentRecord>& records,
                 std::string* error) {
    return platform::writeAtomically(path, encodeRecords(records), error);
}

}  // namespace lumivex::session
