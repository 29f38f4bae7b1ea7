/*
 * Drives the device's upload progress panel against the link's send queue. beginSection sets how
 * many data packets are expected, and awaitEnd pumps ticks until they have left or the stop flag
 * is raised. The pump's onTick is first an empty lambda, so packets can be queued without any
 * leaving. It is then replaced by one that ticks the device.
 */
#include <gtest/gtest.h>

#include "link_rig.h"

namespace lumivex::link {
namespace {
using testing::LinkRig;

TEST(LinkUpload, ExpectedZeroEndsTheWaitAtOnce) {
    LinkRig rig;
    auto& up = rig.dev.upload;
    up.beginSection("Primary Session", 0);
    EXPECT_TRUE(up.awaitEnd(rig.link()));
    EXPECT_FALSE(up.panelShown());
    // With nothing expected, the wait ends after at most one pump and no panel appears.
    EXPECT_LE(rig.pump.pumps, 1);
}

TEST(LinkUpload, BarReachesAHundredOnlyWhenEverythingLeft) {
    LinkRig rig;
    rig.openAt(kUploadSpeed);
    auto& up = rig.dev.upload;
    auto& l = rig.link();
    std::array<std::uint8_t, kDataBytes> data{};
    rig.pump.onTick = [] {};  // build first, then let the timer run
    l.queuePacket(uploadStartPacket());
    up.beginSection("Utility Session", 3);
    for (int i = 0; i < 4; ++i) {
        l.queuePacket(uploadDataPacket(data));
        up.dataQueued();
    }
    l.queuePacket(uploadEndPacket(4));
    // Four dataQueued calls after a section begun with 3 leave expected at 4.
    EXPECT_EQ(up.expected(), 4);
    std::vector<int> bars;
    rig.pump.onTick = [&] {
        rig.dev.tick();
        if (up.panelShown()) bars.push_back(up.barValue());
    };
    EXPECT_TRUE(up.awaitEnd(rig.link()));
    EXPECT_EQ(up.label(), "Uploading Utility Session Data.");
    ASSERT_FALSE(bars.empty());
    EXPECT_EQ(bars.back(), 100);
    // Bars sampled after each tick must never go down.
    EXPECT_TRUE(std::is_sorted(bars.begin(), bars.end()));
    EXPECT_EQ(std::count(bars.begin(), bars.end(), 100), 1);  // 100 only on the last tick
    EXPECT_EQ(l.queue().count(), 0);
    up.finish();
    rig.ticks(1);
    EXPECT_FALSE(up.panelShown());
}

TEST(LinkUpload, StopFlagAbandonsTheWaitAndTheCloseDropsTheRest) {
    LinkRig rig;
    rig.openAt(kUploadSpeed);
    auto& up = rig.dev.upload;
    std::array<std::uint8_t, kDataBytes> data{};
    rig.pump.onTick = [] {};
    up.beginSection("OS Code Section 1", 10);
    for (int i = 0; i < 10; ++i)
        rig.link().queuePacket(uploadDataPacket(data));
    int n = 0;
    rig.pump.onTick = [&] {
        rig.dev.tick();
        if (++n == 3) rig.link().raiseStop();  // the file manager window closes
    };
    // The stop raised on the third tick makes awaitEnd return false. The close then empties the
    // queue, so fewer than the ten queued packets reach the port.
    EXPECT_FALSE(up.awaitEnd(rig.link()));
    rig.link().closeCommPort();
    rig.link().clearStop();
    EXPECT_EQ(rig.link().queue().count(), 0);
    EXPECT_FALSE(rig.port.isOpen());
    EXPECT_LT(rig.port.frames().size(), 10u);
}

}  // namespace
}  // namespace lumivex::link
