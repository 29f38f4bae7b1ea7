// Writes the seed corpora of the fuzz targets, one folder per target, from the
// same fixtures the unit tests build (sessions from kind patterns, the code
// file and S-record samples, sensor frames, the default settings and
// preferences). Also writes the regression inputs: files that once made a
// reader crash or hang, replayed before each fuzzing run.
//
//     fuzz_seeds OUT    writes OUT/seeds/<target>/* and OUT/regressions/<target>/*
#include <cstdio>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "album/code_upload.h"
#include "album/srec_code_record.h"
#include "editing/random_prefs.h"
#include "platform/bytes.h"
#include "session/old_format.h"
#include "session/segment_record.h"
#include "session/session_file.h"
#include "session/settings.h"
#include "sound/sound_file.h"
#include "sound/wave_table.h"
#include "test_support.h"

using namespace lumivex;
namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Set once in main before any seed function runs; every file is written under it.
fs::path gOut;

// Writes to gOut/kind/target/name and creates the folders as needed. kind is "seeds" or
// "regressions", so regression inputs stay apart from the corpus, and a repeated name overwrites
// the earlier file.
void put(const std::string& kind, const std::string& target, const std::string& name,
         const Bytes& bytes) {
    fs::path dir = gOut / kind / target;
    fs::create_directories(dir);
    testing::writeBytes(dir / name, bytes);
}
void seed(const std::string& target, const std::string& name, const Bytes& bytes) {
    put("seeds", target, name, bytes);
}
// The characters are copied as raw bytes, with no terminator and no change to the line endings.
void seed(const std::string& target, const std::string& name, const std::string& text) {
    seed(target, name, Bytes(text.begin(), text.end()));
}

// A session file from a kind pattern, as the tests write them.
Bytes pattern(const std::string& kinds) {
    // The pattern goes through the tests' own writer and is read back, so the seed holds exactly
    // the bytes a test file would.
    testing::TempDir dir;
    testing::writePattern(dir / "s.LX2", kinds);
    return testing::readBytes(dir / "s.LX2");
}

void sessionSeeds() {
    // Each pattern seeds both the session_file and the clipboard targets under the same name,
    // pattern0 to pattern5.
    const char* patterns[] = {"R", "R R R", "R BF R SS R", "BF R", "R SS", "SS BF R BF R"};
    int i = 0;
    for (const char* p : patterns) {
        seed("session_file", "pattern" + std::to_string(i), pattern(p));
        seed("clipboard", "pattern" + std::to_string(i), pattern(p));
        ++i;
    }
    // Values no editor writes: NaN and huge frequencies, times that are no time.
    std::vector<session::SegmentRecord> odd = {testing::regular(), testing::regular()};
    odd[0].StartFreq1 = std::numeric_limits<float>::quiet_NaN();
    odd[0].FinFreq2 = 1e30f;
    odd[0].StartPitch = -32768;
    odd[1].setSegTime("99:99.9");
    odd[1].Codes.fill(0xFF);
    seed("session_file", "odd_values", session::encodeRecords(odd));
    Bytes bf = pattern("R BF");
    // Cuts exactly one record's worth of bytes off the end, so the length stays a multiple of the
    // record size.
    seed("session_file", "half_pair", Bytes(bf.begin(), bf.end() - session::kRecordSize));
    // One byte less than a single record, so not even one whole record is present.
    seed("session_file", "short", Bytes(bf.begin(), bf.begin() + session::kRecordSize - 1));
    std::string many;
    // The BF test comes first, so k = 3, 10, 17, 24, 31, 38 give BF. k = 1, 6, 11, 16, 21, 26, 36
    // give SS (31 is already BF), and the other 27 give R.
    for (int k = 0; k < 40; ++k)
        many += k % 7 == 3 ? "BF " : k % 5 == 1 ? "SS " : "R ";
    seed("session_file", "forty", pattern(many));
}

void albumSeeds() {
    // Line endings vary between CRLF, bare LF and bare CR. The names, some with their case
    // flipped, are those the album target puts in its user folder.
    seed("album", "two", "A.LX2\r\nb.lx2\r\n");
    seed("album", "cases", "a.lx2\nB.LX2\rPair.LX2");
    seed("album", "windows", "C:\\Sessions\\A.LX2\r\nD:\\Gone\\Missing.LX2\r\n");
    seed("album", "relative", "./A.LX2\r\nsub/../b.lx2\r\nDamaged.LX2\r\n");
    seed("album", "empty_line", "A.LX2\r\n\r\nb.lx2\r\n");
    std::string full;
    // 101 copies of the same line, so the seed has both duplicates and a long count.
    for (int k = 0; k < 101; ++k)
        full += "A.LX2\r\n";
    seed("album", "over_limit", full);

    // Quoted names, paths whose folders hold dots, a comma line with an empty value between two
    // names, and an "End of List" line.
    seed("old_album", "names", "\"ABC.lmx\"\r\n\"NoPoint\"\r\n\"x.LMX\"\r\n");
    seed("old_album", "folders", "\"C:\\My.Sessions\\ABC.lmx\"\r\n/home/u/v1.2/a.b.lmx\n");
    seed("old_album", "blank_value", "a.lmx,,b.lmx\r\n");
    seed("old_album", "present", "\"a.lmx\"\r\n\"End of List\"\r\n");
}

// An old 35-byte record as the old-format tests build it.
void appendOld(Bytes& out, int num, float startFreq) {
    // Fields sit at fixed offsets: a 16-bit number at 0, a float at 2, bytes at 6 and 7, a 16-bit
    // value at 8, a float at 10, bytes at 14 and 15, a 16-bit value at 16, seven time characters
    // at 18 to 24 and ten code bytes at 25 to 34, which fills the 35 bytes exactly.
    Bytes b(session::kOldRecordSize, 0);
    platform::putI16(b, 0, static_cast<std::int16_t>(num));
    platform::putF32(b, 2, startFreq);
    b[6] = 3;
    b[7] = 9;
    platform::putI16(b, 8, 200);
    platform::putF32(b, 10, 12.5f);
    b[14] = 12;
    b[15] = 1;
    platform::putI16(b, 16, 320);
    // The leading space makes the time exactly seven characters, and only those seven are copied,
    // never the terminator.
    const char* time = " 0:30.0";
    for (int i = 0; i < 7; ++i)
        b[18 + i] = static_cast<std::uint8_t>(time[i]);
    const std::uint8_t codes[10] = {1, 2, 3, 4, 5, 6, 7, 0x43, 0xF7, 0xFF};
    for (int i = 0; i < 10; ++i)
        b[25 + i] = codes[i];
    out.insert(out.end(), b.begin(), b.end());
}

void oldSessionSeeds() {
    // Sessions of 1, 2 and 5 records, numbered from 1, with start frequencies 5.0, 6.0 and so on
    // from 4 + i.
    for (int n : {1, 2, 5}) {
        Bytes b;
        for (int i = 1; i <= n; ++i)
            appendOld(b, i, 4.0f + static_cast<float>(i));
        seed("old_session", "old" + std::to_string(n), b);
    }
    // 36 zero bytes: one more than a single 35-byte record.
    seed("old_session", "short", Bytes(36, 0));
}

void settingsSeeds() {
    session::PrintFont font;
    seed("settings", "first_start", session::defaultSettingsText(0, font));
    session::Settings s;
    s.commPortNum = 3;
    s.windowTop = 1200;
    s.viewAdcData = true;
    s.tableRows = 25;
    s.transferRate = 6;
    s.specials[2] = {true, "273.2"};
    s.font = {"Courier New", 12, true, true, 1.5};
    const std::string text = session::settingsText(s);
    seed("settings", "changed", text);
    // Only the first half of the text is kept, so 200 characters give 100 and the seed breaks off
    // mid-text.
    seed("settings", "cut_short", text.substr(0, text.size() / 2));

    Bytes prefs(editing::kRandomPrefsSize);
    // Copies the fixed-size encoding into a vector so it can go through seed.
    auto encode = [&](const editing::RandomPrefs& p) {
        auto a = editing::encodeRandomPrefs(p);
        return Bytes(a.begin(), a.end());
    };
    seed("random_prefs", "defaults", encode(editing::defaultRandomPrefs()));
    editing::RandomPrefs p = editing::defaultRandomPrefs();
    p.pairs[editing::kPairBrite1] = editing::storedPair(15, 0, false);
    p.pairs[editing::kPairPitch] = {2000.0f, -5.0f};
    p.timeMark = editing::prefsText(editing::kTimeMarkOff);
    p.timeMax = editing::prefsText("9:99.9");
    seed("random_prefs", "disabled_and_wide", encode(p));
    Bytes d = encode(editing::defaultRandomPrefs());
    // One byte shorter than the encoded defaults.
    d.pop_back();
    seed("random_prefs", "short", d);
}

void soundSeeds() {
    for (int shape = 0; shape < sound::kComponents; ++shape) {
        sound::WaveSettings ws;
        for (int c = 0; c < sound::kComponents; ++c) {
            // The shape index rotates across the components, so shape = 1 gives components 0 to 3
            // the shapes 1, 2, 3 and 0. Amplitudes run 100, 75, 50, 25 and phases 0, 64, 128, 192.
            ws.components[c].shape = static_cast<sound::WaveShape>((shape + c) % 4);
            ws.components[c].amplitude = 100 - 25 * c;
            ws.components[c].phase = 64 * c;
        }
        auto generated = sound::generate(ws);
        const auto* g = std::get_if<sound::Generation>(&generated);
        // When the variant does not hold a Generation, that shape writes no seed.
        if (!g) continue;
        Bytes b(sound::kSoundRecordSize);
        sound::encodeSoundRecord(
            sound::makeSoundRecord(ws.components, g->table),
            std::span<std::uint8_t, sound::kSoundRecordSize>(b.data(), b.size()));
        seed("sound_file", "shape" + std::to_string(shape), b);
    }
    // One byte under a sound record, every byte 0x80.
    seed("sound_file", "short", Bytes(sound::kSoundRecordSize - 1, 0x80));
}

std::string hex2(unsigned v) {
    const char* d = "0123456789ABCDEF";
    // Only the low eight bits are used, in upper case, so 0x1F3 gives "F3".
    return {d[(v >> 4) & 15], d[v & 15]};
}

// An S1 line as the device's tools write it, with its count and checksum.
std::string s1(unsigned address, unsigned count, std::uint8_t first) {
    // The count covers the data plus three bytes: the two address bytes and the checksum. The
    // checksum is the ones' complement of the low byte of count, address and data summed. For
    // s1(0x8000, 32, 0): 35 + 0x80 + 0 + (0 + … + 31 = 496) = 659 = 0x293, low byte 0x93,
    // complement 0x6C.
    unsigned sum = (count + 3) + (address >> 8) + (address & 0xFF);
    std::string line = "S1" + hex2(count + 3) + hex2(address >> 8) + hex2(address);
    for (unsigned i = 0; i < count; ++i) {
        // Data bytes count up from first and wrap at 256 through the uint8_t cast.
        line += hex2(static_cast<std::uint8_t>(first + i));
        sum += static_cast<std::uint8_t>(first + i);
    }
    return line + hex2(~sum & 0xFF);
}

std::string srecFile(const std::vector<std::string>& lines) {
    std::string text = "S00600004844521B\r\n";
    for (const auto& l : lines)
        text += l + "\r\n";
    // Every file gets a last data line at 0xF600 holding 0xE0 to 0xFF, then the closing line.
    // Lines passed in come between the header and it.
    return text + s1(0xF600, 32, 0xE0) + "\r\nS9030000FC\r\n";
}

Bytes codeFile(const std::vector<album::CodeRecord>& records) {
    // Sized exactly records × kCodeRecordSize. Each record is encoded into its own fixed span at
    // offset i × kCodeRecordSize, leaving no bytes between records.
    Bytes out(records.size() * album::kCodeRecordSize);
    for (std::size_t i = 0; i < records.size(); ++i) {
        album::encodeCodeRecord(
            records[i], std::span<std::uint8_t, album::kCodeRecordSize>(
                            out.data() + i * album::kCodeRecordSize, album::kCodeRecordSize));
    }
    return out;
}

album::CodeRecord rec(int section, std::int32_t address, std::uint8_t fill = 0) {
    album::CodeRecord r;
    r.section = static_cast<std::int16_t>(section);
    r.address = address;
    r.data.fill(fill);
    return r;
}

void codeSeeds() {
    seed("srec", "two_lines", srecFile({s1(0x8000, 32, 0), s1(0x8020, 32, 0x20)}));
    seed("srec", "sections",
         srecFile({s1(0x8000, 32, 0), s1(0xCD80, 32, 1), s1(0xCE00, 32, 2), s1(0xDD80, 32, 3),
                   s1(0xDE00, 32, 4), s1(0xF500, 32, 5), s1(0xF580, 32, 6)}));
    // A 16-byte line, then lines at 0x8020 and 0x8050, and 0x8050 is not a multiple of 32 from
    // 0x8000.
    seed("srec", "short_and_misaligned",
         srecFile({s1(0x8000, 16, 0), s1(0x8020, 32, 1), s1(0x8050, 32, 2)}));
    // Built by hand, without the closing lines srecFile appends.
    seed("srec", "no_end", std::string("S00600004844521B\r\n") + s1(0x8000, 32, 0) + "\r\n");

    // The code file sample of the upload tests: every section, then the end.
    std::vector<album::CodeRecord> sample = {rec(1, 0x8000, 1), rec(1, 0x8040, 1),
                                             rec(2, 0xCD80, 2), rec(3, 0xCE00, 3),
                                             rec(3, 0xCE40, 3), rec(4, 0xDD80, 4),
                                             rec(5, 0xDE00, 5), rec(6, 0xF500, 6),
                                             rec(7, 0xF580, 7), rec(album::kEndSection, 0xF600)};
    // Records of sections 1 to 7 in order, each at its own address, closed by a kEndSection record
    // at 0xF600.
    seed("code_file", "all_sections", codeFile(sample));
    seed("code_file", "code_only",
         codeFile({rec(3, 0xCE00, 3), rec(4, 0xDD80, 4), rec(5, 0xDE00, 5),
                   rec(album::kEndSection, 0xF600)}));
    // Two section-1 records 0x100 apart, with nothing between them.
    seed("code_file", "gap",
         codeFile({rec(1, 0x8000, 1), rec(1, 0x8100, 2), rec(album::kEndSection, 0xF600)}));
    // No kEndSection record at all.
    seed("code_file", "no_end", codeFile({rec(1, 0x8000, 1)}));

    // Regression: a code file whose first record is of section 4 left the
    // upload waiting for ever for the end of a section no display counted.
    put("regressions", "code_file", "section4_first",
        codeFile({rec(4, 0xDD80, 4), rec(album::kEndSection, 0xF600)}));
    // Regression: a negative load address started section 2 below 0, and the
    // gap up to its next record was bridged with ~1.8 M filling packets.
    put("regressions", "code_file", "negative_address",
        codeFile({rec(2, -0x7003380, 2), rec(2, 0xCE00, 2), rec(album::kEndSection, 0xF600)}));
}

// Seven bytes, with the value high byte first and the channel added to a character, followed by
// their 16-bit sum high byte first. Channel 0 with value 7: 0xA3 + 0x9A + 0x23 + 0x07 = 359 =
// 0x0167, which appends 0x01 and 0x67.
Bytes summed(int channel, int value) {
    Bytes f{0xA3,
            0x9A,
            static_cast<std::uint8_t>('#' + channel),
            static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value & 0xFF),
            0,
            0};
    int sum = 0;
    for (auto b : f)
        sum += b;
    f.push_back(static_cast<std::uint8_t>(sum >> 8));
    f.push_back(static_cast<std::uint8_t>(sum & 0xFF));
    return f;
}

// Nine bytes with the value low byte first, the reverse of summed, and no sum. Bits above 0xFFFF
// are lost.
Bytes plain(int value) {
    return {0xAA,
            0xAA,
            0x01,
            0,
            static_cast<std::uint8_t>(value & 0xFF),
            static_cast<std::uint8_t>(value >> 8),
            0,
            0,
            0};
}

void sensorSeeds() {
    // Only the first byte differs between the four seeds.
    for (std::uint8_t scene : {0x00, 0x0F, 0x0B, 0x07}) {
        Bytes s{scene, 1, 2, 3, 4};  // four bytes of noise shift every frame
        for (int ch = 0; ch < 6; ++ch) {
            Bytes f = summed(ch, 100 * ch + 7);
            s.insert(s.end(), f.begin(), f.end());
        }
        for (int v : {0x1234, 0}) {
            Bytes f = plain(v);
            s.insert(s.end(), f.begin(), f.end());
        }
        // Five zero bytes follow the last frame.
        s.resize(s.size() + 5, 0);
        // The uint8_t scene is promoted to int and printed in decimal, giving frames0, frames15,
        // frames11 and frames7.
        seed("sensor", "frames" + std::to_string(scene), s);
    }
}

void tableOpsSeeds() {
    // The input is read from both ends (kinds and commands), so seeds are
    // byte mixes of several lengths rather than built files.
    std::mt19937 gen(20240601);
    const std::uint8_t kinds[] = {0x00, 0x20, 0x40, 0x60, 0x01, 0x0C, 0x80};
    for (int k = 0; k < 8; ++k) {
        // Lengths run from 24 to 192 bytes in steps of 24.
        Bytes b(static_cast<std::size_t>(24 + 24 * k));
        for (std::size_t i = 0; i < b.size(); ++i) {
            // The first half takes bytes only from the kinds list and the second half takes any
            // random byte.
            b[i] = i < b.size() / 2 ? kinds[gen() % 7] : static_cast<std::uint8_t>(gen());
        }
        seed("table_ops", "mix" + std::to_string(k), b);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Anything but exactly one argument prints the usage to stderr and returns 2 without writing
    // anything.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT\n", argv[0]);
        return 2;
    }
    // Must be set before the seed functions, since put builds every path from it.
    gOut = argv[1];
    sessionSeeds();
    albumSeeds();
    oldSessionSeeds();
    settingsSeeds();
    soundSeeds();
    codeSeeds();
    sensorSeeds();
    tableOpsSeeds();
    return 0;
}
