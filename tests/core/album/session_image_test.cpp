/*
 * Checks how prepared session records become an upload image and its wire packets. buildImage puts
 * a header at the area's base address: a session count, the image size, and one big-endian block
 * address per session. Each block is a seconds word followed by twelve code bytes per record, and
 * the total is rounded up to 128-byte blocks filled with 0xFF. imageDataPackets then cuts the
 * image into 64-byte packets, each with a three-byte lead and a two-byte check word.
 */
#include "album/session_image.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace lumivex::album {
namespace {
using session::SegmentRecord;
using testing::regular;
using testing::special;
using Bytes = std::vector<std::uint8_t>;

// Builds n copies of the default regular record and prepares them, so they are numbered 1..n and
// only the last one carries the 0x80 bit in Codes[7].
std::vector<SegmentRecord> prepared(int n) {
    std::vector<SegmentRecord> records(static_cast<std::size_t>(n), regular());
    prepareForUpload(records);
    return records;
}

Bytes slice(const Bytes& b, std::size_t from, std::size_t n) {
    return Bytes(b.begin() + static_cast<std::ptrdiff_t>(from),
                 b.begin() + static_cast<std::ptrdiff_t>(from + n));
}

TEST(SessionImage, OneRecordSessionToPrimary) {
    auto s = prepared(1);
    auto img = buildImage({s}, Area::Primary);
    ASSERT_TRUE(img);
    // 19 = 3 header bytes + one 2-byte block address + the 2-byte seconds word + 12 code bytes;
    // one 128-byte block holds it.
    EXPECT_EQ(img->rawSize, 19);
    EXPECT_EQ(img->size, 128);
    EXPECT_EQ(img->base, 0x8000);
    // Count 1, size 0x0080, then the block address 0x8005, which is base 0x8000 plus the five
    // header bytes.
    EXPECT_EQ(slice(img->bytes, 0, 5), (Bytes{0x01, 0x00, 0x80, 0x80, 0x05}));
    EXPECT_EQ(slice(img->bytes, 5, 2), (Bytes{0x00, 20}));  // 20 s
    EXPECT_EQ(slice(img->bytes, 7, 12), Bytes(s[0].Codes.begin(), s[0].Codes.end()));
    for (std::size_t i = 19; i < 128; ++i)
        EXPECT_EQ(img->bytes[i], 0xFF) << i;
    // Only the packet holding the session goes out.
    auto packets = imageDataPackets(*img);
    // Only one 64-byte packet is sent even though the image is 128 bytes long, because the 19 raw
    // bytes all fit in it.
    ASSERT_EQ(packets.size(), 1u);
    auto wire = packets[0].wire();
    EXPECT_EQ(Bytes(wire.begin(), wire.begin() + 3), (Bytes{0xA3, 0x8A, 0x01}));
    EXPECT_EQ(Bytes(wire.begin() + 3, wire.begin() + 67), slice(img->bytes, 0, 64));
    // The check word is 302 plus the packet's 64 data bytes, sent high byte first in wire[67] and
    // low byte in wire[68].
    unsigned sum = 302;
    for (std::size_t i = 0; i < 64; ++i)
        sum += img->bytes[i];
    EXPECT_EQ(wire[67], (sum >> 8) & 0xFF);
    EXPECT_EQ(wire[68], sum & 0xFF);
}

TEST(SessionImage, TenRecordsToUtilityKeepRoomForTheTrailer) {
    auto s = prepared(10);
    auto img = buildImage({s}, Area::Utility);
    ASSERT_TRUE(img);
    // 5 + 2 + 10 * 12 = 127 raw bytes. A single 128-byte block would have no room for the
    // four-byte trailer, so the Utility image grows to 256.
    EXPECT_EQ(img->rawSize, 127);
    EXPECT_EQ(img->size, 256);
    EXPECT_EQ(img->base, 0xCD00);
    // Size 0x0100 and block address 0xCD05; the seconds word is 10 records * 20 s = 200.
    EXPECT_EQ(slice(img->bytes, 0, 5), (Bytes{0x01, 0x01, 0x00, 0xCD, 0x05}));
    EXPECT_EQ(slice(img->bytes, 5, 2), (Bytes{0x00, 200}));
    for (std::size_t i = 127; i < 252; ++i)
        EXPECT_EQ(img->bytes[i], 0xFF) << i;
    EXPECT_EQ(slice(img->bytes, 252, 4), (Bytes{0x01, 0x00, 0xCD, 0x00}));
    auto packets = imageDataPackets(*img);
    // 256 / 64 = 4 packets. The trailer sits in wire bytes 63..66 of the last packet, which are
    // its data bytes 60..63.
    ASSERT_EQ(packets.size(), 4u);
    auto last = packets[3].wire();
    EXPECT_EQ(Bytes(last.begin() + 63, last.begin() + 67), (Bytes{0x01, 0x00, 0xCD, 0x00}));
}

TEST(SessionImage, AddressesFollowTheBlocks) {
    auto img = buildImage({prepared(2), prepared(3), prepared(1)}, Area::Primary);
    ASSERT_TRUE(img);
    // Header 3 + 6; blocks of 26, 38 and 14 bytes.
    EXPECT_EQ(slice(img->bytes, 3, 6), (Bytes{0x80, 0x09, 0x80, 0x23, 0x80, 0x49}));
    // Blocks start at 0x8009, then 0x8009 + 26 = 0x8023, then 0x8023 + 38 = 0x8049; each block is
    // 2 + 12 * records bytes.
    EXPECT_EQ(img->rawSize, 9 + 26 + 38 + 14);
}

TEST(SessionImage, CapacityBoundaryBothWays) {
    // 3 + 4 * 2 + 12 * 1663 = 19967 bytes.
    std::vector<std::vector<SegmentRecord>> sessions = {prepared(1000), prepared(663)};
    auto primary = buildImage(sessions, Area::Primary);
    ASSERT_TRUE(primary);
    // 19967 rounds to 156 * 128 = 19968 in the Primary area and is built. In the Utility area the
    // same list rounds to 20096, which buildImage refuses.
    EXPECT_EQ(primary->rawSize, 19967);
    EXPECT_EQ(primary->size, 19968);
    EXPECT_FALSE(buildImage(sessions, Area::Utility));
    EXPECT_EQ(roundedImageSize(19967, Area::Utility), 20096);
    // Room for the trailer: a raw size ending in the block's last four bytes
    // takes another block in the Utility area only.
    EXPECT_EQ(roundedImageSize(123, Area::Utility), 128);
    // 123 + 4 trailer bytes still fit in 128, but 125 + 4 do not; the Primary area keeps no room
    // for a trailer.
    EXPECT_EQ(roundedImageSize(125, Area::Utility), 256);
    EXPECT_EQ(roundedImageSize(125, Area::Primary), 128);
}

TEST(SessionImage, EraseImageIsOneBlockOfFF) {
    SessionImage e = eraseImage();
    EXPECT_EQ(e.base, 0xCD80);
    EXPECT_EQ(e.bytes, Bytes(128, 0xFF));
    // Its 128 bytes make two 64-byte packets, both sent even though they hold only fill.
    EXPECT_EQ(imageDataPackets(e).size(), 2u);
}

TEST(SessionImage, TotalTimeWord) {
    SegmentRecord longest = regular();
    longest.Codes[0] = 255;
    // Only the low two bits of Codes[6] change, set to 3, alongside Codes[0] at 255.
    longest.Codes[6] = static_cast<std::uint8_t>((longest.Codes[6] & ~3) | 3);
    EXPECT_EQ(totalSeconds({longest}), 1632);  // 255 * 64 / 10
    // Each record's quotient is truncated before adding: 2 x 2.5 s = 4 s.
    SegmentRecord shortOne = regular(8.0f, " 0:02.5");
    EXPECT_EQ(totalSeconds({shortOne, shortOne}), 4);
    // Special records take no time, whatever their code bytes hold.
    SegmentRecord ss = special(session::Kind::Supplemental);
    ss.Codes[0] = 255;
    ss.Codes[6] = 3;
    EXPECT_EQ(totalSeconds({shortOne, ss}), 2);
    // Beyond the word the sum holds at its top.
    EXPECT_EQ(totalSeconds(std::vector<SegmentRecord>(41, longest)), 65535);
}

TEST(SessionImage, UploadPreparationMarksOnlyTheLastSegment) {
    SegmentRecord r = regular();
    r.Codes[7] = 0x40 | 0x80;  // a stale last-segment bit, no soft bits
    SegmentRecord ss = special(session::Kind::Supplemental);
    ss.Codes = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0x60, 11, 12};
    std::vector<SegmentRecord> records = {r, ss, r};
    // All three records start at SegNum 9, so the renumbering to 1, 2, 3 shows, with the special
    // record counted in place.
    records[0].SegNum = records[1].SegNum = records[2].SegNum = 9;
    prepareForUpload(records);
    EXPECT_EQ(records[0].SegNum, 1);
    EXPECT_EQ(records[1].SegNum, 2);
    EXPECT_EQ(records[2].SegNum, 3);
    // The stale 0x80 bit on the first record is cleared, while the last record keeps 0x40 | 0x80 =
    // 192.
    EXPECT_EQ(records[0].Codes[7], 0x40);
    EXPECT_EQ(records[2].Codes[7], 0x40 | 0x80);
    EXPECT_EQ(records[1].Codes, (session::CodeBytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 0x60, 11, 12}));
    EXPECT_EQ(records[0].Codes[0], 200);  // rebuilt from the fields
}

TEST(SessionImage, IncludeTextLineByLine) {
    auto a = prepared(2);
    auto b = prepared(1);
    std::string text = includeText({a, b}, 128);
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find("\r\n", at);
        ASSERT_NE(end, std::string::npos) << "every line ends in CR LF";
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    // Each record line lists its twelve code bytes in decimal. The first and last lines differ
    // only in Codes[7], which is 64, or 192 with the last-segment bit.
    const std::string first = "\tDc.B\t200,40,40,255,255,51,240,64,3,1,20,20";
    const std::string last = "\tDc.B\t200,40,40,255,255,51,240,192,3,1,20,20";
    std::vector<std::string> want = {"TopSeshnNum\tEqu\t2",
                                     "",
                                     "*Number of Sessions:",
                                     "\tDc.B\tTopSeshnNum",
                                     "",
                                     "*Size of session UpLoad:",
                                     "\tDc.W\t128",
                                     "",
                                     "*SeshnAddrs:",
                                     "\tDc.W\tLumSes1Start",
                                     "\tDc.W\tLumSes2Start",
                                     "",
                                     "LumSes1Start:",
                                     "\tDc.W\t40",
                                     first,
                                     last,
                                     "",
                                     "LumSes2Start:",
                                     "\tDc.W\t20",
                                     last};
    EXPECT_EQ(lines, want);
}

}  // namespace
}  // namespace lumivex::album
