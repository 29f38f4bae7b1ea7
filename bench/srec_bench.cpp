// Converting a whole device image from S-records, in memory.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "album/srec_converter.h"

namespace {
using namespace lumivex::album;

// 0x8000..0xFFFF in 32-byte S1 lines, as the device's tools deliver it.
std::string deviceImage() {
    const char* hex = "0123456789ABCDEF";
    // A fixed seed keeps the data bytes equal from run to run.
    std::mt19937 rng(7);
    std::string text = "S00600004844521B\r\n";
    // Running from 0x8000 up to 0x10000 in steps of 32 makes 1024 lines of 32 data bytes, 32768
    // bytes in all.
    for (unsigned address = 0x8000; address < 0x10000; address += 32) {
        // The count byte 0x23 is 35: two address bytes, 32 data bytes and one checksum byte.
        std::string line = "S123";
        // Shifts of 12, 8, 4 and 0 print the 16-bit address most significant digit first, so
        // 0x8020 gives 8020.
        for (int shift : {12, 8, 4, 0})
            line += hex[(address >> shift) & 15];
        for (int i = 0; i < 32; ++i) {
            unsigned b = rng() & 0xFF;
            line += hex[b >> 4];
            line += hex[b & 15];
        }
        text += line + "00\r\n";
    }
    return text + "S9030000FC\r\n";
}

void BM_ConvertDeviceImage(benchmark::State& state) {
    std::string text = deviceImage();
    for (auto _ : state) {
        auto c = convertSrec(text);
        benchmark::DoNotOptimize(c);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ConvertDeviceImage)->Unit(benchmark::kMicrosecond);

}  // namespace
