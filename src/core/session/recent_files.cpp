/*
 * Keeps the recent-session list in memory and in its own text file. load reads the file line by
 * line, while add and remove change the list and rewrite the whole file atomically through save.
 */
#include "session/recent_files.h"

#include <algorithm>

#include "platform/files.h"

namespace lumivex::session {
namespace fs = std::filesystem;

namespace {
fs::path absoluteOf(const fs::path& path) {
    std::error_code ec;
    fs::path full = fs::absolute(path, ec);
    // When no absolute path can be had, the path is used as given; normalizing makes "a/./b" and
    // "a/b" equal, so add and remove match them.
    return (ec ? path : full).lexically_normal();
}
}  // namespace

RecentFiles::RecentFiles(const platform::AppFolder& folder) : file_(folder.file(kFileName)) {
    load();
}

void RecentFiles::load() {
    paths_.clear();
    auto bytes = platform::readAll(file_);
    if (!bytes) return;
    std::string line;
    // Trailing CR and spaces are stripped, so files with CR LF line ends load; empty lines,
    // duplicates and lines past kLimit are dropped.
    auto take = [&] {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        if (!line.empty() && paths_.size() < kLimit &&
            std::find(paths_.begin(), paths_.end(), fs::path(line)) == paths_.end())
            paths_.emplace_back(line);
        line.clear();
    };
    for (std::uint8_t b : *bytes) {
        if (b == '\n')
            take();
        else
            line += static_cast<char>(b);
    }
    take();
}

bool RecentFiles::add(const fs::path& path) {
    const fs::path full = absoluteOf(path);
    paths_.erase(std::remove(paths_.begin(), paths_.end(), full), paths_.end());
    paths_.insert(paths_.begin(), full);
    if (paths_.size() > kLimit) paths_.resize(kLimit);
    return save();
}

bool RecentFiles::remove(const fs::path& path) {
    const fs::path full = absoluteOf(path);
    auto end = std::remove(paths_.begin(), paths_.end(), full);
    // When nothing matched, the file is not rewritten and the call reports success.
    if (end == paths_.end()) return true;
    paths_.erase(end, paths_.end());
    return save();
}

bool RecentFiles::save() const {
    std::string text;
    for (const fs::path& p : paths_)
        text += p.string() + "\n";
    return platform::writeTextAtomically(file_, text);
}

}  // namespace lumivex::session
