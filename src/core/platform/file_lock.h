#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace lumivex::platform {

// The advisory lock by which a program that changes a session claims it: the
// window for as long as the session is open, a command for its run. The lock
// belongs to the file itself, so it follows a rename; a file replaced by a new
// version is locked anew (the writer locks the new version before it is put in
// place, so there is no moment when it is free).
class FileLock {
  public:
    enum class Result { Locked, Busy, Failed };

    FileLock() = default;
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock() { release(); }

    // Locks the file now at `path`, trying again for up to `waitSeconds` while
    // another program holds it; `stop` (when given) ends the wait early.
    Result acquire(const std::filesystem::path& path, double waitSeconds,
                   std::string* error = nullptr, const std::function<bool()>& stop = {});
    // Takes over a descriptor of the file at `path` and locks it; for a new
    // version of a file that nobody else can have opened yet.
    Result adopt(int descriptor, const std::filesystem::path& path, std::string* error = nullptr);
    void release();

    bool isLocked() const { return fd_ >= 0; }
    // Whether the lock is on the very file that `path` names now.
    bool covers(const std::filesystem::path& path) const;
    const std::filesystem::path& path() const { return path_; }
    // Whether the locked file was found renamed to `path`: the lock is kept.
    void follow(const std::filesystem::path& path) { path_ = path; }

  private:
    int fd_ = -1;
    std::filesystem::path path_;
};

// Whether another program holds the lock of the file at `path`, waiting up to
// `waitSeconds` for it to let go. A missing file is not busy.
bool isLockedElsewhere(const std::filesystem::path& path, double waitSeconds);

// The words for a session that another program is changing.
std::string openElsewhereText(const std::string& fileName);

}  // namespace lumivex::platform
