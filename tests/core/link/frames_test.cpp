#include <gtest/gtest.h>

#include "link/device_packet.h"
#include "session/segment_record.h"

namespace lumivex::link {
namespace {
using Bytes = std::vector<std::uint8_t>;

Bytes wireOf(const DevicePacket& p) {
    return Bytes(p.wire().begin(), p.wire().end());
}

TEST(LinkFrames, FixedFramesOnTheWire) {
    EXPECT_EQ(wireOf(stopPacket()), (Bytes{0xA3, 0xBA, 0x14, 0x01, 0x71}));
    EXPECT_EQ(wireOf(uploadStartPacket()), (Bytes{0xA3, 0x8A, 0x13}));
    // 301 + address bytes; 306 + count bytes.
    EXPECT_EQ(wireOf(uploadAddressPacket(0x8000)),
              (Bytes{0xA3, 0x8A, 0x00, 0x80, 0x00, 0x01, 0xAD}));
    EXPECT_EQ(wireOf(uploadEndPacket(2)), (Bytes{0xA3, 0x8A, 0x05, 0x00, 0x02, 0x01, 0x34}));
    const std::uint8_t unlock[4] = {1, 2, 3, 4};
    auto u = wireOf(uploadUnlockPacket(unlock));
    EXPECT_EQ(u.size(), 9u);
    EXPECT_EQ(u[7] * 256 + u[8], 0xA3 + 0x8A + 0x0B + 10);
}

TEST(LinkFrames, RunSegmentOfTheDefaultSegment) {
    auto p = runSegmentPacket(session::defaultRecord().Codes);
    EXPECT_EQ(p[kCount], 17);
    auto w = wireOf(p);
    ASSERT_EQ(w.size(), 17u);
    EXPECT_EQ(w[2], 0x2C);
    // 393 + 1189 = 1582.
    EXPECT_EQ(w[15], 0x06);
    EXPECT_EQ(w[16], 0x2E);
}

TEST(LinkFrames, CheckWordBaseOfEveryRealTimeCommand) {
    struct Case {
        std::uint8_t code;
        int base;
    } cases[] = {{command::kPreview, 381},
                 {command::kRunSegment, 393},
                 {command::kBiofeedback1, 394},
                 {command::kBiofeedback2, 392},
                 {command::kBiofeedback2Default, 395},
                 {command::kSpecialValues, 391},
                 {command::kSpecialValuesDefault, 396}};
    session::CodeBytes payload{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    for (auto c : cases) {
        DevicePacket p;
        buildRealTime(p, c.code, payload);
        auto w = wireOf(p);
        ASSERT_EQ(w.size(), 17u);
        EXPECT_EQ(w[15] * 256 + w[16], c.base + 78) << int(c.code);
    }
}

TEST(LinkFrames, DataPacketFillsTheWholePacket) {
    std::array<std::uint8_t, kDataBytes> data;
    data.fill(0xFF);
    auto p = uploadDataPacket(data);
    EXPECT_EQ(p[kCount], 0x45);
    EXPECT_EQ(p[68] * 256 + p[69], 302 + 64 * 255);
    EXPECT_TRUE(needsPauseAfter(p));
    EXPECT_TRUE(needsPauseAfter(uploadStartPacket()));
    EXPECT_TRUE(needsPauseAfter(uploadEndPacket(1)));
    EXPECT_FALSE(needsPauseAfter(uploadAddressPacket(0x8000)));
    EXPECT_FALSE(needsPauseAfter(stopPacket()));
}

TEST(LinkFrames, DamagedCountNeverReadsPastThePacket) {
    DevicePacket p;
    p[kCount] = 200;
    EXPECT_EQ(p.wire().size(), kMaxPayload);
}

TEST(LinkFrames, PreviewHoldsTheSelectedSide) {
    // Start side and finish side differ everywhere.
    session::CodeBytes c{50, 61, 2, 0xF3, 0x5A, 0x73, 0b10'01'1'1'10, 0xFF, 0x43, 0x25, 30, 31};
    auto s = previewPayload(c, false);
    EXPECT_EQ(s, (session::CodeBytes{200, 61, 61, 0x33, 0xAA, 0x33,
                                     (0x9E & 0x34) + (0x9E & 0x30) * 4 + (0x9E & 0x04) * 2, 0x6B,
                                     0x43, 0x2D, 30, 30}));
    auto f = previewPayload(c, true);
    EXPECT_EQ(f, (session::CodeBytes{200, 2, 2, 0xFF, 0x55, 0x77,
                                     (0x9E & 0xC8) + ((0x9E / 4) & 0x30) + ((0x9E / 2) & 0x04),
                                     0x6B, 0x43, 0x21, 31, 31}));
    // The start side's pitch low bits and half-step land in both positions.
    EXPECT_EQ(s[6] & 0x30, (s[6] >> 2) & 0x30);
    EXPECT_EQ((f[6] >> 2) & 0x30, f[6] & 0x30);
}

}  // namespace
}  // namespace lumivex::link
