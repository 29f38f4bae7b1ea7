/*
 * Checks the sound file, one fixed-size record holding four wave components and a wave table. The
 * record is saved and loaded byte for byte and turned back into components with stored values
 * brought into range. A file of the wrong length, or a missing file, is refused with a message.
 * The table is also written out as an assembler include of Dc.B lines.
 */
#include "sound/sound_file.h"

#include <gtest/gtest.h>

#include "sound/sound_include.h"
#include "test_support.h"

namespace lumivex::sound {
namespace {
using testing::readBytes;
using testing::TempDir;
using testing::writeBytes;

WaveTable rampTable() {
    WaveTable t{};
    for (int s = 0; s < kTablePoints; ++s)
        t[s] = static_cast<std::int16_t>(s);
    return t;
}

TEST(SoundFile, RecordIsWrittenFieldByFieldAtItsOffsets) {
    std::array<WaveComponent, kComponents> c{};
    c[0] = {100, 0, WaveShape::Sine};
    c[1] = {25, 64, WaveShape::Triangle};
    c[2] = {0, 300, WaveShape::Square};  // a phase past the slider is stored as 0
    c[3] = {7, 255, WaveShape::Sawtooth};
    TempDir dir;
    ASSERT_TRUE(saveSoundFile(dir / "t.snd", makeSoundRecord(c, rampTable())));
    auto bytes = readBytes(dir / "t.snd");
    ASSERT_EQ(bytes.size(), kSoundRecordSize);
    // Byte 0 is 0, and bytes 1 to 4 hold the amplitudes. Bytes 5 to 8 hold the phases, and bytes 9
    // to 12 the shape codes: Sine 0, Triangle 1, Square 2, Sawtooth 3. The table follows from byte
    // 13, one byte per point.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 13),
              (std::vector<std::uint8_t>{0, 100, 25, 0, 7, 0, 64, 0, 255, 0, 1, 2, 3}));
    for (int s = 0; s < kTablePoints; ++s)
        ASSERT_EQ(bytes[13 + s], s);

    auto loaded = loadSoundFile(dir / "t.snd");
    ASSERT_TRUE(std::holds_alternative<SoundRecord>(loaded));
    auto back = componentsFromRecord(std::get<SoundRecord>(loaded));
    // The phase of 300 came back as 0, so the expected components are changed to match before
    // comparing.
    c[2].phase = 0;
    EXPECT_EQ(back, c);
}

// An amplitude above 100 reads as 100, and a shape code past the last one reads as Sine.
TEST(SoundFile, OutOfRangeStoredValuesAreTakenAsTheWindowAllows) {
    std::vector<std::uint8_t> bytes(kSoundRecordSize, 0);
    bytes[kSoundAmplitudes] = 101;
    bytes[kSoundAmplitudes + 1] = 255;
    bytes[kSoundShapes + 2] = 4;
    bytes[kSoundShapes + 3] = 3;
    TempDir dir;
    writeBytes(dir / "odd.snd", bytes);
    auto loaded = loadSoundFile(dir / "odd.snd");
    ASSERT_TRUE(std::holds_alternative<SoundRecord>(loaded));
    auto c = componentsFromRecord(std::get<SoundRecord>(loaded));
    EXPECT_EQ(c[0].amplitude, 100);
    EXPECT_EQ(c[1].amplitude, 100);
    EXPECT_EQ(c[2].shape, WaveShape::Sine);
    EXPECT_EQ(c[3].shape, WaveShape::Sawtooth);
}

// Every length other than the record size is refused, including an empty file and two whole
// records. The first line names the file and the text reports the byte count it holds.
TEST(SoundFile, AFileOfAnyOtherLengthIsRefusedWithAMessage) {
    TempDir dir;
    for (std::size_t size : {std::size_t{0}, std::size_t{13}, kSoundRecordSize - 1,
                             kSoundRecordSize + 1, 2 * kSoundRecordSize}) {
        writeBytes(dir / "bad.snd", std::vector<std::uint8_t>(size, 1));
        auto loaded = loadSoundFile(dir / "bad.snd");
        ASSERT_TRUE(std::holds_alternative<platform::Message>(loaded)) << size;
        const auto& msg = std::get<platform::Message>(loaded);
        EXPECT_EQ(msg.lines.front(), "bad.snd is not a sound table file.");
        EXPECT_NE(msg.text().find("holds " + std::to_string(size) + "."), std::string::npos);
    }
    auto missing = loadSoundFile(dir / "none.snd");
    ASSERT_TRUE(std::holds_alternative<platform::Message>(missing));
    EXPECT_EQ(std::get<platform::Message>(missing).lines.back(), "File not found");
}

// Each of the sixteen lines starts with '   Dc.B  ' and holds sixteen values right-aligned to
// three characters, joined by commas and ended by CRLF.
TEST(SoundInclude, SixteenLinesOfSixteenRightAlignedValues) {
    std::string text = includeText(rampTable());
    std::string expected;
    for (int line = 0; line < 16; ++line) {
        expected += "   Dc.B  ";
        for (int k = 0; k < 16; ++k) {
            int v = line * 16 + k;
            std::string n = std::to_string(v);
            expected += (k ? "," : "") + std::string(3 - n.size(), ' ') + n;
        }
        expected += "\r\n";
    }
    EXPECT_EQ(text, expected);
    EXPECT_EQ(text.substr(0, 74),
              "   Dc.B    0,  1,  2,  3,  4,  5,  6,  7,  8,  9, 10, 11, 12, 13, 14, 15\r\n");
}

TEST(SoundInclude, OptionThreeWritesSoundTable3WithOneMoreLineEnd) {
    TempDir dir;
    ASSERT_TRUE(writeSoundInclude(dir.path(), 3, rampTable()));
    EXPECT_EQ(soundIncludeName(3), "SoundTable3.inc");
    EXPECT_EQ(testing::readText(dir / "SoundTable3.inc"), includeText(rampTable()) + "\r\n");
}

}  // namespace
}  // namespace lumivex::sound
