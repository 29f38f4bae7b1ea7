/*
 * Checks the 45-byte layout that encodeRecord writes, that decodeRecord then encodeRecord gives
 * back any bytes, how Codes[9] picks the kind, the fixed seven-character time, which file sizes
 * count as sessions, and that SessionFile writes records in place by 1-based number.
 */
#include "session/segment_record.h"

#include <gtest/gtest.h>

#include <random>

#include "session/session_file.h"
#include "test_support.h"

namespace lumivex::session {
namespace {
using testing::TempDir;

TEST(SegmentRecord, DefaultEncodesAtTheDocumentedOffsets) {
    // Bytes 2–5 and 7–10 hold little-endian floats, 12–13 the start pitch 150 low byte first,
    // 26–32 the time text and 33–44 the twelve code bytes.
    auto b = encodeRecord(defaultRecord());
    EXPECT_EQ(b[0], 1);
    EXPECT_EQ(b[1], 0);
    // 8.0f = 0x41000000, little-endian
    EXPECT_EQ((std::vector<int>{b[2], b[3], b[4], b[5]}), (std::vector<int>{0, 0, 0, 0x41}));
    EXPECT_EQ(b[6], 15);
    // 4.0f = 0x40800000
    EXPECT_EQ((std::vector<int>{b[7], b[8], b[9], b[10]}), (std::vector<int>{0, 0, 0x80, 0x40}));
    EXPECT_EQ(b[11], 15);
    EXPECT_EQ(b[12], 150);
    EXPECT_EQ(b[13], 0);
    EXPECT_EQ(std::string(b.begin() + 26, b.begin() + 33), " 0:20.0");
    std::vector<int> codes(b.begin() + 33, b.end());
    EXPECT_EQ(codes, (std::vector<int>{200, 40, 40, 255, 255, 51, 240, 64, 3, 1, 20, 20}));
}

TEST(SegmentRecord, AnyFortyFiveBytesSurviveDecodeAndEncode) {
    std::mt19937 gen(7);
    for (int round = 0; round < 200; ++round) {
        std::array<std::uint8_t, kRecordSize> in{};
        for (auto& x : in)
            x = static_cast<std::uint8_t>(gen());
        // Random bytes cover any bit pattern, so decoding may not normalise anything that it
        // cannot encode back exactly.
        EXPECT_EQ(encodeRecord(decodeRecord(in)), in);
    }
}

TEST(SegmentRecord, KindComesFromBitsFiveAndSixOfCodeNine) {
    SegmentRecord r;
    EXPECT_EQ(r.kind(), Kind::Regular);
    // 0x21 sets bit 5, 0xC0 bit 6 and 0x60 both; bits 0 and 7 do not change the kind.
    r.Codes[9] = 0x21;
    EXPECT_EQ(r.kind(), Kind::Bf1);
    r.Codes[9] = 0xC0;
    EXPECT_EQ(r.kind(), Kind::Bf2);
    r.Codes[9] = 0x60;
    EXPECT_EQ(r.kind(), Kind::Supplemental);
}

TEST(SegmentRecord, SegTimeIsAlwaysSevenCharacters) {
    SegmentRecord r;
    r.setSegTime("0:15.0");
    EXPECT_EQ(r.segTime(), "0:15.0 ");
    // Short text is padded with a space and long text is cut to seven characters.
    r.setSegTime("20:00.0xyz");
    EXPECT_EQ(r.segTime(), "20:00.0");
}

TEST(SessionLength, OnlyWholePositiveRecordCountsAreSessions) {
    EXPECT_FALSE(isValidSessionLength(0));
    EXPECT_TRUE(isValidSessionLength(45));
    EXPECT_FALSE(isValidSessionLength(46));
    EXPECT_TRUE(isValidSessionLength(45 * 500));
    EXPECT_FALSE(isValidSessionLength(44));
}

TEST(SessionFile, WritesInPlaceAndOtherReadersSeeItAtOnce) {
    TempDir dir;
    auto path = dir / "s.LX2";
    ASSERT_TRUE(saveRecords(path, {defaultRecord(), defaultRecord(), defaultRecord()}));
    SessionFile file;
    ASSERT_TRUE(file.open(path));
    SegmentRecord r = defaultRecord();
    r.SegNum = 2;
    r.StartPitch = 300;
    ASSERT_TRUE(file.write(2, r));
    auto seen = loadRecords(path);
    ASSERT_TRUE(seen);
    ASSERT_EQ(seen->size(), 3u);
    EXPECT_EQ((*seen)[1].StartPitch, 300);
    EXPECT_EQ((*seen)[0].StartPitch, 150);
    // Record numbers start at 1, so 0 and 4 are out of range for three records.
    EXPECT_FALSE(file.read(0));
    EXPECT_FALSE(file.read(4));
}

}  // namespace
}  // namespace lumivex::session
