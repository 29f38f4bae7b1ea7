/*
 * Implements the whole-file helpers on POSIX calls: reading a file into memory, and replacing a
 * file by writing a scratch file beside it that is synced and renamed over the target.
 * ReplacementFile::create resolves a linked target, picks a free scratch name and carries over an
 * existing target's mode and owner; write fills the scratch file, and commit syncs it, renames it
 * into place and syncs the folder. Until commit succeeds the object owns the scratch file and
 * removes it when destroyed or assigned over, so a failure at any step leaves the target as it
 * was. writeAtomically and copyAtomically run that whole sequence in one call.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <system_error>

namespace lumivex::platform {
namespace fs = std::filesystem;

// Reads in 64 KiB chunks until fread returns 0; ferror then tells a read failure from the end of
// the file, so a failed read is never returned as a short file.
std::optional<std::vector<std::uint8_t>> readAll(const fs::path& path, std::string* error) {
    std::FILE* f = std::fopen(path.string().c_str(), "rb");
    if (!f) {
        if (error) *error = systemErrorText(errno);
        return std::nullopt;
    }
    std::vector<std::uint8_t> data;
    std::uint8_t buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        data.insert(data.end(), buf, buf + n);
    bool bad = std::ferror(f) != 0;
    std::fclose(f);
    if (bad) {
        if (error) *error = "Read error";
        return std::nullopt;
    }
    return data;
}

namespace {

// An errno of 0 is reported as EIO, so a caller that asked for a text always gets one.
void setError(std::string* error, int err) {
    if (error) *error = systemErrorText(err ? err : EIO);
}

// A name no other writer uses: the process, a counter and a random part, so
// two programs (or two commands of one) never share a scratch file.
std::string scratchName(const fs::path& target) {
    // The counter separates names within one run and the salt, drawn once per process, separates
    // runs. For a target "a.ses" in process 1234 the first name is ".a.ses.1234.0.<salt in
    // hex>.tmp"; create puts it in the target's own folder, so the later rename stays on one file
    // system.
    static std::atomic<unsigned> counter{0};
    static const unsigned long long salt =
        (static_cast<unsigned long long>(std::random_device{}()) << 32) ^ std::random_device{}();
    char tail[64];
    std::snprintf(tail, sizeof tail, ".%ld.%u.%llx.tmp", static_cast<long>(::getpid()),
                  counter.fetch_add(1), salt);
    return "." + target.filename().string() + tail;
}

// A target that is a link is replaced where it points, so the link stays.
fs::path resolveTarget(const fs::path& target) {
    std::error_code ec;
    // A path that is no link, or whose status cannot be read, is used as given; so is a link that
    // canonical cannot resolve (its target is missing), and then the link itself is what gets
    // replaced.
    if (!fs::is_symlink(fs::symlink_status(target, ec))) return target;
    fs::path real = fs::canonical(target, ec);
    return ec ? target : real;
}

bool syncFolder(const fs::path& folder) {
    // An empty parent path means the current folder. Syncing the folder makes the rename itself
    // durable, not only the file's data.
    int dfd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return false;
    bool ok = ::fsync(dfd) == 0 || errno == EINVAL;  // some file systems cannot sync a folder
    ::close(dfd);
    return ok;
}

}  // namespace

std::optional<ReplacementFile> ReplacementFile::create(const fs::path& target, std::string* error) {
    ReplacementFile r;
    r.target_ = resolveTarget(target);
    struct stat st {};
    // stat follows links, so this describes the file that will really be replaced; a missing
    // target is no error and means a new file is made.
    const bool exists = ::stat(r.target_.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
        setError(error, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
        return std::nullopt;
    }
    // A new file is made as any new file would be (the umask applies); a
    // replaced one keeps the permissions it had.
    const mode_t mode = exists ? (st.st_mode & 07777) : 0666;
    const fs::path folder = r.target_.parent_path();
    // Up to 100 names are tried; only EEXIST moves on to another name, and any other open failure
    // ends create at once. O_EXCL and O_NOFOLLOW mean an existing file or a link at the scratch
    // name is never opened.
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path temp = folder / scratchName(r.target_);
        int fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            setError(error, errno);
            return std::nullopt;
        }
        r.fd_ = fd;
        r.temp_ = temp;
        // Only an existing target passes its mode and owner on; a new target keeps what open gave
        // it.
        if (exists) {
            ::fchmod(fd, mode);  // O_CREAT's mode went through the umask
            if (::fchown(fd, st.st_uid, st.st_gid) != 0) {
                // Only the owner's group may be kept by others; the data is what matters.
            }
        }
        // Returning moves r into the optional; the move constructor empties r, so r's destructor
        // neither closes the descriptor nor removes the scratch file.
        return r;
    }
    setError(error, EEXIST);
    return std::nullopt;
}

// The source's descriptor and scratch path are cleared so that only this object closes the file
// and removes the scratch file.
ReplacementFile::ReplacementFile(ReplacementFile&& other) noexcept
    : target_(std::move(other.target_)),
      temp_(std::move(other.temp_)),
      fd_(other.fd_),
      committed_(other.committed_) {
    other.fd_ = -1;
    other.temp_.clear();
}

ReplacementFile& ReplacementFile::operator=(ReplacementFile&& other) noexcept {
    if (this != &other) {
        // This object's own pending scratch file is removed and its descriptor closed before the
        // other's are taken over.
        abandon();
        target_ = std::move(other.target_);
        temp_ = std::move(other.temp_);
        fd_ = other.fd_;
        committed_ = other.committed_;
        other.fd_ = -1;
        other.temp_.clear();
    }
    return *this;
}

ReplacementFile::~ReplacementFile() {
    abandon();
}

void ReplacementFile::abandon() {
    // After a successful commit temp_ is already empty, so the renamed file is never unlinked; a
    // descriptor given away by releaseDescriptor is -1 here and is not closed.
    if (!committed_ && !temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool ReplacementFile::write(const std::uint8_t* data, std::size_t size, std::string* error) {
    // A single write may store fewer bytes than asked or be interrupted by a signal, so the loop
    // resumes after the bytes written and retries on EINTR. An empty buffer succeeds at once. On
    // failure the scratch file stays pending and is removed when the object goes away.
    while (size > 0) {
        ssize_t n = ::write(fd_, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            setError(error, errno);
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool ReplacementFile::commit(std::string* error) {
    // A second commit, or one after releaseDescriptor, fails with EBADF.
    if (fd_ < 0 || committed_) {
        setError(error, EBADF);
        return false;
    }
    // The data reaches the disk before the rename, so after a crash the target name holds either
    // the old file or the complete new one.
    if (::fsync(fd_) != 0) {
        setError(error, errno);
        return false;
    }
    // rename swaps the target in one step; if it fails the scratch file remains and abandon
    // removes it later.
    if (::rename(temp_.c_str(), target_.c_str()) != 0) {
        setError(error, errno);
        return false;
    }
    // The descriptor stays open and now refers to the target. syncFolder's result is ignored, so a
    // folder that cannot be synced does not fail the commit.
    committed_ = true;
    temp_.clear();
    syncFolder(target_.parent_path());
    return true;
}

// The caller now owns the descriptor and must close it; abandon no longer does.
int ReplacementFile::releaseDescriptor() {
    int fd = fd_;
    fd_ = -1;
    return fd;
}

bool writeAtomically(const fs::path& path, const std::vector<std::uint8_t>& bytes,
                     std::string* error) {
    // If write or commit fails, the destructor of file removes the scratch file and the target
    // stays as it was.
    auto file = ReplacementFile::create(path, error);
    if (!file) return false;
    return file->write(bytes.data(), bytes.size(), error) && file->commit(error);
}

bool writeTextAtomically(const fs::path& path, const std::string& text, std::string* error) {
    return writeAtomically(path, std::vector<std::uint8_t>(text.begin(), text.end()), error);
}

bool copyAtomically(const fs::path& from, const fs::path& to, std::string* error) {
    std::error_code ec;
    // When both names reach one file, nothing is read or written and the result is true. An error
    // in either check falls through to a plain copy.
    if (fs::exists(to, ec) && fs::equivalent(from, to, ec)) return true;
    auto data = readAll(from, error);
    if (!data) return false;
    return writeAtomically(to, *data, error);
}

bool removeFile(const fs::path& path, std::string* error) {
    std::error_code ec;
    // fs::remove reports a missing file by returning false without setting ec, so only real
    // failures fail here.
    fs::remove(path, ec);
    if (ec) {
        if (error) *error = ec.message();
        return false;
    }
    return true;
}

bool fileExists(const fs::path& path) {
    std::error_code ec;
    // Follows links, and is false for folders, other non-regular files and any error.
    return fs::is_regular_file(path, ec);
}

std::string systemErrorText(int errnoValue) {
    // Two common errors get short texts; all others use the C library's message.
    if (errnoValue == ENOENT) return "File not found";
    if (errnoValue == EACCES) return "Permission denied";
    return std::strerror(errnoValue);
}

}  // namespace lumivex::platform
