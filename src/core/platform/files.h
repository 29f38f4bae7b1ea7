#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace lumivex::platform {

// Whole-file helpers. Every rewrite of a file the user cares about goes
// through a ReplacementFile: a new file beside the target, under a name of its
// own, synced and renamed into place, so a crash, a full disk or a second
// program working beside this one never leaves a half-written or mixed file.

std::optional<std::vector<std::uint8_t>> readAll(const std::filesystem::path& path,
                                                 std::string* error = nullptr);

// The next version of a file. create() makes a new file in the target's
// folder, exclusively and never through a link someone placed there; commit()
// syncs it, gives it the target's permissions, renames it over the target and
// syncs the folder. Destroyed without a commit, the new file is removed and the
// target is untouched.
class ReplacementFile {
  public:
    static std::optional<ReplacementFile> create(const std::filesystem::path& target,
                                                 std::string* error = nullptr);
    ReplacementFile(ReplacementFile&& other) noexcept;
    ReplacementFile& operator=(ReplacementFile&& other) noexcept;
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;
    ~ReplacementFile();

    bool write(const std::uint8_t* data, std::size_t size, std::string* error = nullptr);
    bool commit(std::string* error = nullptr);

    // The new file's descriptor, open for reading and writing. A caller that
    // must hold the file from the moment it is in place (a lock) uses it
    // before commit() and takes it over with releaseDescriptor() after.
    int descriptor() const { return fd_; }
    int releaseDescriptor();
    // The file that is replaced: the target, or what it links to.
    const std::filesystem::path& target() const { return target_; }

  private:
    ReplacementFile() = default;
    void abandon();

    std::filesystem::path target_;
    std::filesystem::path temp_;
    int fd_ = -1;
    bool committed_ = false;
};

bool writeAtomically(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes,
                     std::string* error = nullptr);
bool writeTextAtomically(const std::filesystem::path& path, const std::string& text,
                         std::string* error = nullptr);
bool copyAtomically(const std::filesystem::path& from, const std::filesystem::path& to,
                    std::string* error = nullptr);
// Deletes a file; a missing file is no error.
bool removeFile(const std::filesystem::path& path, std::string* error = nullptr);
bool fileExists(const std::filesystem::path& path);

// The operating system's description of the last error, for messages that
// show "the system's error text".
std::string systemErrorText(int errnoValue);

}  // namespace lumivex::platform
