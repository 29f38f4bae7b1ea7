/*
 * Checks the exact bytes that the packet builders put on the wire, and which packets ask for a
 * pause after them. A framed packet starts with 0xA3 and then 0xBA or 0x8A, followed by the
 * command code and the payload. Every packet here except Upload Start ends in two check bytes,
 * high byte first. These hold the sum of all the bytes before them.
 */
#include <gtest/gtest.h>

#include "link/device_packet.h"
#include "session/segment_record.h"

namespace lumivex::link {
namespace {
using Bytes = std::vector<std::uint8_t>;

// wire() is the part of the packet that is sent, so comparing it checks both the contents and the
// length that the count byte gives.
Bytes wireOf(const DevicePacket& p) {
    return Bytes(p.wire().begin(), p.wire().end());
}

TEST(LinkFrames, FixedFramesOnTheWire) {
    // 163 + 186 + 20 = 369 = 0x0171, so the check bytes are 0x01 and 0x71; Upload Start on the
    // next line has no check bytes at all.
    EXPECT_EQ(wireOf(stopPacket()), (Bytes{0xA3, 0xBA, 0x14, 0x01, 0x71}));
    EXPECT_EQ(wireOf(uploadStartPacket()), (Bytes{0xA3, 0x8A, 0x13}));
    // 301 + address bytes; 306 + count bytes.
    EXPECT_EQ(wireOf(uploadAddressPacket(0x8000)),
              (Bytes{0xA3, 0x8A, 0x00, 0x80, 0x00, 0x01, 0xAD}));
    // The count 2 goes high byte first, and 163 + 138 + 5 + 0 + 2 = 308 = 0x0134 gives the check
    // bytes.
    EXPECT_EQ(wireOf(uploadEndPacket(2)), (Bytes{0xA3, 0x8A, 0x05, 0x00, 0x02, 0x01, 0x34}));
    const std::uint8_t unlock[4] = {1, 2, 3, 4};
    // 163 + 138 + 11 + 10 = 322.
    EXPECT_EQ(wireOf(uploadUnlockPacket(unlock)),
              (Bytes{0xA3, 0x8A, 0x0B, 0x01, 0x02, 0x03, 0x04, 0x01, 0x42}));
}

TEST(LinkFrames, RunSegmentOfTheDefaultSegment) {
    auto p = runSegmentPacket(session::defaultRecord().Codes);
    // 17 bytes: three for the header and command code, twelve code bytes, and two check bytes.
    EXPECT_EQ(p[kCount], 17);
    auto w = wireOf(p);
    ASSERT_EQ(w.size(), 17u);
    EXPECT_EQ(w[2], 0x2C);
    // 393 + 1189 = 1582.
    EXPECT_EQ(w[15], 0x06);
    EXPECT_EQ(w[16], 0x2E);
}

TEST(LinkFrames, EveryRealTimeCommandOnTheWire) {
    // The payload 1..12 adds 78 to the header's 349 and the command code.
    struct Case {
        std::uint8_t code;
        std::uint8_t wireCode, checkHigh, checkLow;
    } cases[] = {{command::kPreview, 0x20, 0x01, 0xCB},                // 459
                 {command::kRunSegment, 0x2C, 0x01, 0xD7},             // 471
                 {command::kBiofeedback1, 0x2D, 0x01, 0xD8},           // 472
                 {command::kBiofeedback2, 0x2B, 0x01, 0xD6},           // 470
                 {command::kBiofeedback2Default, 0x2E, 0x01, 0xD9},    // 473
                 {command::kSpecialValues, 0x2A, 0x01, 0xD5},          // 469
                 {command::kSpecialValuesDefault, 0x2F, 0x01, 0xDA}};  // 474
    session::CodeBytes payload{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    for (auto c : cases) {
        DevicePacket p;
        buildRealTime(p, c.code, payload);
        EXPECT_EQ(wireOf(p), (Bytes{0xA3, 0xBA, c.wireCode, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12,
                                    c.checkHigh, c.checkLow}))
            << int(c.code);
    }
}

TEST(LinkFrames, DataPacketFillsTheWholePacket) {
    std::array<std::uint8_t, kDataBytes> data;
    data.fill(0xFF);
    auto p = uploadDataPacket(data);
    // 0x45 = 69 = 3 + 64 + 2, so the 64 data bytes take up the whole payload.
    EXPECT_EQ(p[kCount], 0x45);
    Bytes expected{0xA3, 0x8A, 0x01};
    expected.resize(3 + 64, 0xFF);
    expected.insert(expected.end(), {0x40, 0xEE});  // 302 + 64 * 255 = 16622
    EXPECT_EQ(wireOf(p), expected);
    // Start, Data and End ask for a pause after them; Address and Stop do not.
    EXPECT_TRUE(needsPauseAfter(p));
    EXPECT_TRUE(needsPauseAfter(uploadStartPacket()));
    EXPECT_TRUE(needsPauseAfter(uploadEndPacket(1)));
    EXPECT_FALSE(needsPauseAfter(uploadAddressPacket(0x8000)));
    EXPECT_FALSE(needsPauseAfter(stopPacket()));
}

TEST(LinkFrames, DamagedCountNeverReadsPastThePacket) {
    DevicePacket p;
    // A damaged count larger than any packet still clamps wire() to kMaxPayload bytes.
    p[kCount] = 200;
    EXPECT_EQ(p.wire().size(), kMaxPayload);
}

TEST(LinkFrames, PreviewHoldsTheSelectedSide) {
    // Start side and finish side differ everywhere.
    session::CodeBytes c{50, 61, 2, 0xF3, 0x5A, 0x73, 0b10'01'1'1'10, 0xFF, 0x43, 0x25, 30, 31};
    // Byte 6 is 1001 1110. The start side keeps 0001 0100 and copies its
    // pitch bits (0x10) to 0x40 and its half-step (0x04) to 0x08: 0x5C. The
    // finish side keeps 1000 1000 and copies 0x80 to 0x20 and 0x08 to 0x04: 0xAC.
    auto s = previewPayload(c, false);
    // Each side writes its own value into both positions of a pair. The start side takes c[1],
    // c[10] and the low nibble of bytes 3 to 5, so 0xF3 becomes 0x33 and 0x5A becomes 0xAA. The
    // finish side takes c[2], c[11] and the high nibbles, so those become 0xFF and 0x55. Byte 0
    // becomes 200 on both sides and byte 8 passes through unchanged.
    EXPECT_EQ(s,
              (session::CodeBytes{200, 61, 61, 0x33, 0xAA, 0x33, 0x5C, 0x6B, 0x43, 0x2D, 30, 30}));
    auto f = previewPayload(c, true);
    EXPECT_EQ(f, (session::CodeBytes{200, 2, 2, 0xFF, 0x55, 0x77, 0xAC, 0x6B, 0x43, 0x21, 31, 31}));
    // The start side's pitch low bits and half-step land in both positions.
    EXPECT_EQ(s[6] & 0x30, (s[6] >> 2) & 0x30);
    EXPECT_EQ((f[6] >> 2) & 0x30, f[6] & 0x30);
}

}  // namespace
}  // namespace lumivex::link
