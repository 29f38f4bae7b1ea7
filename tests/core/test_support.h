#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/event_pump.h"
#include "platform/prompter.h"
#include "session/segment_record.h"

namespace lumivex::testing {

// Answers message boxes from a script and records every box shown. Without a
// scripted answer a box gets its safe answer.
class ScriptedPrompter : public platform::Prompter {
  public:
    platform::Answer show(const platform::Message& message) override;
    void answer(platform::Answer a) { script_.push_back(a); }
    const std::vector<platform::Message>& shown() const { return shown_; }
    const platform::Message& last() const { return shown_.back(); }
    void clear() { shown_.clear(); }

  private:
    std::deque<platform::Answer> script_;
    std::vector<platform::Message> shown_;
};

class FakeClock : public platform::Clock {
  public:
    double seconds() const override { return now; }
    double now = 0;
};

// Each pump advances the fake clock by one tick and runs the tick handler.
class FakePump : public platform::EventPump {
  public:
    FakePump(FakeClock& clock, double tickSeconds = 0.01) : clock_(clock), tick_(tickSeconds) {}
    void runPending() override {
        clock_.now += tick_;
        ++pumps;
        if (onTick) onTick();
    }
    std::function<void()> onTick;
    int pumps = 0;

  private:
    FakeClock& clock_;
    double tick_;
};

// A fresh folder per test, removed afterwards.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

// While it lives, no file of this process can grow beyond `bytes`: a full
// disk that even root cannot write past.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(unsigned long bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    unsigned long oldSoft_ = 0;
    bool set_ = false;
};

// While it lives, the file cannot be written, renamed over or removed, even by
// root: its mode loses every write bit and, where the file system allows, it
// is made immutable. works() says whether a write is really refused.
class UnwritableFile {
  public:
    explicit UnwritableFile(std::filesystem::path path);
    ~UnwritableFile();
    UnwritableFile(const UnwritableFile&) = delete;
    UnwritableFile& operator=(const UnwritableFile&) = delete;
    bool works() const;

  private:
    std::filesystem::path path_;
    std::filesystem::perms oldPerms_{};
    bool immutable_ = false;
};

std::vector<std::uint8_t> readBytes(const std::filesystem::path& path);
void writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);
void writeText(const std::filesystem::path& path, const std::string& text);
std::string readText(const std::filesystem::path& path);

// A regular record with the given frequencies and time, prepared code bytes.
session::SegmentRecord regular(float f1 = 8.0f, const char* time = " 0:20.0");
session::SegmentRecord special(session::Kind kind);
// Writes a session file from a pattern such as "R BF R SS R" (BF = two records).
void writePattern(const std::filesystem::path& path, const std::string& pattern);

}  // namespace lumivex::testing
