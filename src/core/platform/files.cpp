#include "platform/files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>

namespace lumivex::platform {
namespace fs = std::filesystem;

std::optional<std::vector<std::uint8_t>> readAll(const fs::path& path, std::string* error) {
    std::FILE* f = std::fopen(path.string().c_str(), "rb");
    if (!f) {
        if (error) *error = systemErrorText(errno);
        return std::nullopt;
    }
    std::vector<std::uint8_t> data;
    std::uint8_t buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.insert(data.end(), buf, buf + n);
    bool bad = std::ferror(f) != 0;
    std::fclose(f);
    if (bad) {
        if (error) *error = "Read error";
        return std::nullopt;
    }
    return data;
}

static fs::path tempNameFor(const fs::path& path) {
    fs::path tmp = path;
    tmp += ".part";
    return tmp;
}

bool writeAtomically(const fs::path& path, const std::vector<std::uint8_t>& bytes,
                     std::string* error) {
    fs::path tmp = tempNameFor(path);
    std::FILE* f = std::fopen(tmp.string().c_str(), "wb");
    if (!f) {
        if (error) *error = systemErrorText(errno);
        return false;
    }
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = (std::fflush(f) == 0) && ok;
    int err = errno;
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) {
        if (error) *error = systemErrorText(err ? err : EIO);
        std::error_code ec;
        fs::remove(tmp, ec);
        return false;
    }
    return replaceFile(tmp, path, error);
}

bool writeTextAtomically(const fs::path& path, const std::string& text, std::string* error) {
    return writeAtomically(path, std::vector<std::uint8_t>(text.begin(), text.end()), error);
}

bool copyAtomically(const fs::path& from, const fs::path& to, std::string* error) {
    std::error_code ec;
    if (fs::exists(to, ec) && fs::equivalent(from, to, ec)) return true;
    auto data = readAll(from, error);
    if (!data) return false;
    return writeAtomically(to, *data, error);
}

bool replaceFile(const fs::path& from, const fs::path& to, std::string* error) {
    std::error_code ec;
    fs::rename(from, to, ec);
    if (ec) {
        if (error) *error = ec.message();
        fs::remove(from, ec);
        return false;
    }
    return true;
}

bool removeFile(const fs::path& path, std::string* error) {
    std::error_code ec;
    fs::remove(path, ec);
    if (ec) {
        if (error) *error = ec.message();
        return false;
    }
    return true;
}

bool fileExists(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

std::string systemErrorText(int errnoValue) {
    if (errnoValue == ENOENT) return "File not found";
    if (errnoValue == EACCES) return "Permission denied";
    return std::strerror(errnoValue);
}

}  // namespace lumivex::platform
