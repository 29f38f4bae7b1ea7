// Building the session upload image of an album at full capacity: 100
// sessions of 16 records, 19603 of the 19968 bytes the device holds.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "album/album.h"
#include "album/session_image.h"
#include "album/session_upload.h"
#include "link/device_link.h"
#include "session/segment_record.h"
#include "session/session_file.h"

namespace {
namespace fs = std::filesystem;
using namespace lumivex;

constexpr int kSessions = 100;
constexpr int kRecords = 16;

class QuietPrompter : public platform::Prompter {
  public:
    platform::Answer show(const platform::Message&) override { return platform::Answer::Ok; }
};

// A port that takes every byte at once.
class NullPort : public platform::SerialPort {
  public:
    platform::OpenError open(int, std::string_view) override {
        open_ = true;
        return platform::OpenError::None;
    }
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    std::string errorText() const override { return {}; }
    std::string describe(int) const override { return "null"; }
    void setDtr(bool) override {}
    void setRts(bool) override {}
    std::size_t bytesNotSent() const override { return 0; }
    void discardOutput() override {}
    void discardInput() override {}
    void write(std::span<const std::uint8_t> bytes) override { sent += bytes.size(); }
    std::size_t sent = 0;

  private:
    bool open_ = false;
};

class Clock0 : public platform::Clock {
  public:
    double seconds() const override { return 0; }
};

// Every pump is one timer tick, run at once.
class TickPump : public platform::EventPump {
  public:
    link::DeviceLink* dev = nullptr;
    void runPending() override { dev->tick(); }
};

std::vector<session::SegmentRecord> session16() {
    std::vector<session::SegmentRecord> records(kRecords, session::defaultRecord());
    return records;
}

struct AlbumOnDisk {
    fs::path dir = fs::temp_directory_path() / "lumivex-album-bench";
    AlbumOnDisk() {
        fs::create_directories(dir);
        for (int i = 0; i < kSessions; ++i) {
            session::saveRecords(dir / ("s" + std::to_string(i) + ".LX2"), session16());
        }
    }
    ~AlbumOnDisk() { fs::remove_all(dir); }
    void fill(album::Album& a) const {
        for (int i = 0; i < kSessions; ++i)
            a.add("s" + std::to_string(i) + ".LX2", dir);
    }
};

// The image of prepared records held in memory, cut into data packets.
void BM_ImageFromMemory(benchmark::State& state) {
    std::vector<std::vector<session::SegmentRecord>> sessions(kSessions, session16());
    for (auto& s : sessions)
        album::prepareForUpload(s);
    for (auto _ : state) {
        auto image = album::buildImage(sessions, album::Area::Utility);
        auto packets = album::imageDataPackets(*image);
        benchmark::DoNotOptimize(packets.data());
    }
}
BENCHMARK(BM_ImageFromMemory)->Unit(benchmark::kMicrosecond);

// Reading and preparing the 100 session files (written back in place when
// they change), then the image.
void BM_ImageFromFiles(benchmark::State& state) {
    AlbumOnDisk disk;
    QuietPrompter prompter;
    album::Album a(platform::AppFolder(disk.dir), prompter);
    disk.fill(a);
    for (auto _ : state) {
        auto prepared = album::prepareListedSessions(a, prompter);
        auto image = album::buildImage(prepared.records, album::Area::Utility);
        benchmark::DoNotOptimize(image->bytes.data());
    }
}
BENCHMARK(BM_ImageFromFiles)->Unit(benchmark::kMillisecond);

// The whole "Send to Utility Area": space check, preparation, image, and
// every packet through the send queue and its drain (the timer's ticks run
// back to back, so this is the program's own cost, not the line's).
void BM_SendToUtility(benchmark::State& state) {
    AlbumOnDisk disk;
    QuietPrompter prompter;
    NullPort port;
    TickPump pump;
    Clock0 clock;
    link::DeviceLink dev(port, pump, prompter, clock, disk.dir / "Segs2Run.tmp");
    pump.dev = &dev;
    dev.link.openCommPort();
    album::Album a(platform::AppFolder(disk.dir), prompter);
    disk.fill(a);
    for (auto _ : state) {
        auto r = album::sendSessions(a, album::Area::Utility, dev.link, dev.upload);
        benchmark::DoNotOptimize(r.dataPackets);
    }
    state.counters["bytes_on_wire_per_upload"] =
        static_cast<double>(port.sent) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SendToUtility)->Unit(benchmark::kMillisecond);

}  // namespace
