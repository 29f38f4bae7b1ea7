/*
 * Checks the upload of sound tables. Each table is cut into four data packets of 64 bytes, framed
 * by a start packet, an address packet and an end packet whose byte 5 counts the data packets. It
 * also covers the list of at most four files picked for sending. Those files are read into table
 * bytes, and one bad file stops the whole send with its message.
 */
#include "sound/sound_send.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace lumivex::sound {
namespace {

// Values wrap past 255 through the uint8_t cast.
SoundTableBytes tableOf(std::uint8_t first) {
    SoundTableBytes t{};
    for (int s = 0; s < kTablePoints; ++s)
        t[s] = static_cast<std::uint8_t>(first + s);
    return t;
}

// The check word is the last two bytes, high byte first.
std::uint16_t checkWordOf(const UploadPacket& p) {
    return static_cast<std::uint16_t>(p[p.size() - 2] << 8 | p.back());
}

TEST(SoundSend, PacketsCarryEachTableInFourDataPacketsAfterTheAddress) {
    auto result = soundSendPackets({tableOf(0), tableOf(100)});
    ASSERT_TRUE(std::holds_alternative<std::vector<UploadPacket>>(result));
    const auto& packets = std::get<std::vector<UploadPacket>>(result);
    ASSERT_EQ(packets.size(), 1u + 1u + 8u + 1u);
    EXPECT_EQ(packets[0], (UploadPacket{3, 0xA3, 0x8A, 0x13}));
    // 301 plus the address bytes.
    EXPECT_EQ(packets[1], (UploadPacket{7, 0xA3, 0x8A, 0x00, 0xCE, 0x00, 0x01, 0xFB}));
    // Each data packet is 70 bytes: 0x45, three fixed bytes, 64 table bytes taken in order, then
    // the check word. The check word is 302 plus the 64 data bytes, kept to 16 bits.
    for (int k = 0; k < 8; ++k) {
        const UploadPacket& d = packets[2 + k];
        ASSERT_EQ(d.size(), 70u);
        EXPECT_EQ(d[0], 0x45);
        EXPECT_EQ((std::vector<std::uint8_t>(d.begin() + 1, d.begin() + 4)),
                  (std::vector<std::uint8_t>{0xA3, 0x8A, 0x01}));
        SoundTableBytes t = tableOf(k < 4 ? 0 : 100);
        unsigned sum = 302;
        for (int i = 0; i < 64; ++i) {
            ASSERT_EQ(d[4 + i], t[(k % 4) * 64 + i]) << k << " " << i;
            sum += d[4 + i];
        }
        EXPECT_EQ(checkWordOf(d), sum & 0xFFFF);
    }
    EXPECT_EQ(packets.back(), (UploadPacket{7, 0xA3, 0x8A, 0x05, 0x00, 0x08, 0x01, 0x3A}));
}

TEST(SoundSend, OnlyFourTablesAreSent) {
    // Given five tables, only four are packed, making 16 data packets, and the list likewise
    // refuses a fifth file.
    auto result = soundSendPackets({tableOf(1), tableOf(2), tableOf(3), tableOf(4), tableOf(5)});
    const auto& packets = std::get<std::vector<UploadPacket>>(result);
    EXPECT_EQ(packets.size(), 2u + 16u + 1u);
    EXPECT_EQ(packets.back()[5], 16);

    SoundSendList list;
    for (const char* f : {"a.snd", "b.snd", "c.snd", "d.snd"})
        EXPECT_TRUE(list.add(f));
    EXPECT_FALSE(list.add("e.snd"));
    EXPECT_EQ(list.files().size(), 4u);
    // Removing at index 1 drops the second file and keeps the order; an index past the end changes
    // nothing.
    list.remove(1);
    list.remove(9);
    EXPECT_EQ(list.files(), (std::vector<std::filesystem::path>{"a.snd", "c.snd", "d.snd"}));
}

TEST(SoundSend, AnEmptyListSendsNothingAndSaysSo) {
    auto result = soundSendPackets({});
    ASSERT_TRUE(std::holds_alternative<platform::Message>(result));
    const auto& msg = std::get<platform::Message>(result);
    EXPECT_EQ(msg.title, "Error sending data to Lumivex");
    EXPECT_EQ(msg.text(), "No sound tables have been selected.");
    EXPECT_EQ(msg.icon, platform::Icon::Information);
}

TEST(SoundSend, TablesComeFromTheListedFilesAndABadFileStopsTheSend) {
    testing::TempDir dir;
    SoundRecord r;
    r.table = tableOf(9);
    ASSERT_TRUE(saveSoundFile(dir / "a.snd", r));
    testing::writeBytes(dir / "short.snd", std::vector<std::uint8_t>(100, 0));
    // The same file may be listed twice and is read twice.
    auto good = readSendTables({dir / "a.snd", dir / "a.snd"});
    ASSERT_TRUE(std::holds_alternative<std::vector<SoundTableBytes>>(good));
    EXPECT_EQ(std::get<std::vector<SoundTableBytes>>(good),
              (std::vector<SoundTableBytes>{tableOf(9), tableOf(9)}));
    auto bad = readSendTables({dir / "a.snd", dir / "short.snd"});
    ASSERT_TRUE(std::holds_alternative<platform::Message>(bad));
    EXPECT_EQ(std::get<platform::Message>(bad).lines.front(),
              "short.snd is not a sound table file.");
}

}  // namespace
}  // namespace lumivex::sound
