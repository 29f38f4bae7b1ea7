/*
 * Holds an exclusive flock on an open descriptor of a file for as long as the FileLock keeps that
 * descriptor. acquire retries a non-blocking lock every 20 ms until a deadline or a stop callback,
 * adopt locks a descriptor the caller opened, and covers tells whether the held descriptor is
 * still the file now at a path. A move hands the descriptor over and leaves the source holding
 * nothing.
 */
#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/files.h"

namespace lumivex::platform {
namespace fs = std::filesystem;

namespace {

bool sameFile(int fd, const fs::path& path) {
    struct stat a {
    }, b{};
    if (::fstat(fd, &a) != 0 || ::stat(path.c_str(), &b) != 0) return false;
    // The same device and inode mean the same file; a file put in place by rename has a new inode.
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

FileLock::FileLock(FileLock&& other) noexcept : fd_(other.fd_), path_(std::move(other.path_)) {
    // The source gives up the descriptor, so a later release on it closes nothing.
    other.fd_ = -1;
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = other.fd_;
        path_ = std::move(other.path_);
        other.fd_ = -1;
    }
    return *this;
}

FileLock::Result FileLock::acquire(const fs::path& path, double waitSeconds, std::string* error,
                                   const std::function<bool()>& stop) {
    using clock = std::chrono::steady_clock;
    const auto deadline = clock::now() + std::chrono::duration<double>(waitSeconds);
    for (;;) {
        // Read-only access is enough for flock.
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            if (error) *error = systemErrorText(errno);
            return Result::Failed;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // The holder may have put a new version in place while we waited
            // on the old one: then it is the new one that counts.
            if (sameFile(fd, path)) {
                // A lock this object held before is dropped only after the new one is held.
                release();
                fd_ = fd;
                path_ = path;
                return Result::Locked;
            }
            ::close(fd);
            // Tries again at once with the file that now stands at the path, without checking the
            // deadline.
            continue;
        }
        const int err = errno;
        ::close(fd);
        // EWOULDBLOCK means another descriptor holds the lock and EINTR an interrupted call; both
        // are retried, and any other error ends the attempt.
        if (err != EWOULDBLOCK && err != EINTR) {
            if (error) *error = systemErrorText(err);
            return Result::Failed;
        }
        // With waitSeconds 0, a held lock gives Busy after a single attempt.
        if (clock::now() >= deadline || (stop && stop())) return Result::Busy;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

FileLock::Result FileLock::adopt(int descriptor, const fs::path& path, std::string* error) {
    // The descriptor is owned from here on either way: on failure it is closed below.
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(descriptor);
        if (error) *error = systemErrorText(err);
        return err == EWOULDBLOCK ? Result::Busy : Result::Failed;
    }
    release();
    fd_ = descriptor;
    path_ = path;
    return Result::Locked;
}

void FileLock::release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    path_.clear();
}

bool FileLock::covers(const fs::path& path) const {
    return fd_ >= 0 && sameFile(fd_, path);
}

bool isLockedElsewhere(const fs::path& path, double waitSeconds) {
    FileLock probe;
    // Only Busy counts, so a file that cannot be opened reports not locked elsewhere.
    return probe.acquire(path, waitSeconds) == FileLock::Result::Busy;
}

std::string openElsewhereText(const std::string& fileName) {
    return fileName + " is open in another Lumivex program";
}

}  // namespace lumivex::platform
