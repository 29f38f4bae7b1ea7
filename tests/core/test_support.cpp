/*
 * Support pieces for tests: a prompter that answers message boxes from a queued script, guards
 * that lower the process's file-size limit or make one file unwritable until they are destroyed, a
 * temporary folder that removes itself, and whole-file byte and text helpers. It also has builders
 * of segment records that writePattern turns into a session file. Each guard puts back what its
 * constructor changed, so it must outlive the code it is meant to affect.
 */
#include "test_support.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <atomic>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

#include "session/segment_code.h"
#include "session/session_file.h"

namespace lumivex::testing {
namespace fs = std::filesystem;

// Each message is recorded before it is answered, so shown() also holds boxes that fell back to
// the safe answer; scripted answers are used first in, first out.
platform::Answer ScriptedPrompter::show(const platform::Message& message) {
    shown_.push_back(message);
    if (script_.empty()) return platform::safeAnswer(message.buttons);
    platform::Answer a = script_.front();
    script_.pop_front();
    return a;
}

// Only the soft limit is lowered and the hard limit is left as read, so the destructor can raise
// the soft limit again. If the current limit cannot be read, nothing changes and set_ stays false.
FileSizeLimit::FileSizeLimit(unsigned long bytes) {
    // Writing past the limit then fails with EFBIG instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit lim {};
    if (::getrlimit(RLIMIT_FSIZE, &lim) != 0) return;
    oldSoft_ = lim.rlim_cur;
    lim.rlim_cur = bytes;
    set_ = ::setrlimit(RLIMIT_FSIZE, &lim) == 0;
}

// Rereads the limit so the hard value is kept and only the soft value is put back; does nothing
// when the constructor's setrlimit failed.
FileSizeLimit::~FileSizeLimit() {
    if (!set_) return;
    struct rlimit lim {};
    ::getrlimit(RLIMIT_FSIZE, &lim);
    lim.rlim_cur = oldSoft_;
    ::setrlimit(RLIMIT_FSIZE, &lim);
}

namespace {
// Sets or clears the immutable attribute through the file-flag ioctls and keeps the file's other
// flags; returns false when the file cannot be opened or either ioctl fails, as on a file system
// without the flag.
bool setImmutable(const fs::path& path, bool on) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}
}  // namespace

// Errors go into ec and are not reported; works() is how a test learns whether the file really
// refuses writes.
UnwritableFile::UnwritableFile(fs::path path) : path_(std::move(path)) {
    std::error_code ec;
    oldPerms_ = fs::status(path_, ec).permissions();
    fs::permissions(path_,
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove, ec);
    // Root writes whatever its mode says; an immutable file it cannot.
    if (::geteuid() == 0) immutable_ = setImmutable(path_, true);
}

// The immutable flag is cleared first, since the mode of an immutable file cannot be changed; then
// the saved mode is put back.
UnwritableFile::~UnwritableFile() {
    if (immutable_) setImmutable(path_, false);
    std::error_code ec;
    fs::permissions(path_, oldPerms_, ec);
}

// True when opening for writing fails; the probe uses neither O_CREAT nor O_TRUNC, so it changes
// nothing.
bool UnwritableFile::works() const {
    int fd = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd >= 0) ::close(fd);
    return fd < 0;
}

// The random number keeps names apart across processes and the counter keeps them apart within
// one; a failure to create the folder throws.
TempDir::TempDir() {
    static std::atomic<int> counter{0};
    std::random_device rd;
    path_ = fs::temp_directory_path() /
            ("lumivex-test-" + std::to_string(rd()) + "-" + std::to_string(counter++));
    fs::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
}

// A file that cannot be opened gives an empty vector.
std::vector<std::uint8_t> readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// Binary mode writes the text byte for byte, with no newline translation.
void writeText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// applyCode runs last so the code bytes follow the frequency and time just set.
session::SegmentRecord regular(float f1, const char* time) {
    session::SegmentRecord r = session::defaultRecord();
    r.StartFreq1 = r.FinFreq1 = f1;
    r.setSegTime(time);
    session::applyCode(r);
    return r;
}

// Every code byte is cleared and only byte 9 carries the kind; Bf1 and Bf2 get their own time
// labels and every other kind shares one.
session::SegmentRecord special(session::Kind kind) {
    session::SegmentRecord r = session::defaultRecord();
    r.Codes.fill(0);
    r.Codes[9] = static_cast<std::uint8_t>(kind);
    r.setSegTime(kind == session::Kind::Bf1   ? "BF Seg1"
                 : kind == session::Kind::Bf2 ? "BF Seg2"
                                              : "SpclSeg");
    return r;
}

// Tokens are split on whitespace and unknown ones are skipped; for example "R BF SS" gives four
// records, numbered 1 to 4.
void writePattern(const fs::path& path, const std::string& pattern) {
    std::istringstream in(pattern);
    std::vector<session::SegmentRecord> records;
    std::string token;
    while (in >> token) {
        if (token == "R") {
            records.push_back(regular());
        } else if (token == "BF") {
            records.push_back(special(session::Kind::Bf1));
            records.push_back(special(session::Kind::Bf2));
        } else if (token == "SS") {
            records.push_back(special(session::Kind::Supplemental));
        }
    }
    // Segment numbers start at 1 and follow record order, each BF pair included.
    for (std::size_t i = 0; i < records.size(); ++i)
        records[i].SegNum = static_cast<std::int16_t>(i + 1);
    session::saveRecords(path, records);
}

}  // namespace lumivex::testing
