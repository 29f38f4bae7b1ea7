#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app_folder.h"
#include "session/old_format.h"
#include "session/segment_table.h"
#include "test_support.h"

// Pieces the fuzz targets share. The targets drive the readers through the
// same fakes as the tests (scripted prompter, fake file chooser, fake serial
// port and pump), so what a fuzzer finds reproduces in a unit test.
namespace lumivex::fuzz {

// A conversion of old files that shows no progress.
class NoProgress : public session::ConversionProgress {
  public:
    void started(int) override {}
    void fileStarted(int, const std::filesystem::path&) override {}
    void finished() override {}
};

using Bytes = std::vector<std::uint8_t>;

inline Bytes bytesOf(const std::uint8_t* data, std::size_t size) {
    return size ? Bytes(data, data + size) : Bytes();
}
inline std::string_view textOf(const std::uint8_t* data, std::size_t size) {
    return size ? std::string_view(reinterpret_cast<const char*>(data), size) : std::string_view();
}

// The folders of one input: one for the program's own files ("app", with the
// template written as at start-up) and one for the user's files ("user"). They
// are made once per process and emptied for every input, so no file of one
// input is seen by the next.
struct Folders {
    std::filesystem::path root;
    std::filesystem::path app = root / "app";
    std::filesystem::path user = root / "user";
    platform::AppFolder appFolder{app};

    Folders();
    // Writes the bytes as a file of the user's folder and returns its path.
    std::filesystem::path userFile(const std::string& name, const std::uint8_t* data,
                                   std::size_t size) const;
};

// Makes `dir` the current folder while it lives (an album's relative folders
// are taken from there), and restores the folder libFuzzer found, whose
// relative corpus and artifact paths must go on working.
class InFolder {
  public:
    explicit InFolder(const std::filesystem::path& dir);
    ~InFolder();
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

  private:
    std::filesystem::path before_;
};

// Everything the window shows of an open session, read the way the window
// reads it: every row, the editors of each segment's kind, the times and,
// with `print`, the lines of the printed table. Reading only; the session is not changed.
void showSession(const session::SegmentTable& table, bool print = false);

}  // namespace lumivex::fuzz
