// The device going away under an open port: every wait of the link ends
// within a tick or two, the port is closed, the port commands come back, and
// the user is told which port went.
#include <gtest/gtest.h>

#include <functional>

#include "album/code_upload.h"
#include "link/senders.h"
#include "link_rig.h"

namespace lumivex::link {
namespace {
using platform::Message;
using testing::LinkRig;

// Ticks the rig, losing the device at tick `vanishAt`. A wait that never ends
// is cut by the stop flag after a long while, so a hang fails the test
// instead of stalling it.
struct LossRig : LinkRig {
    int vanishAt = 1 << 30;
    int ticked = 0;
    int lostCalls = 0;
    static constexpr int kGiveUp = 3000;

    LossRig() {
        auto tick = pump.onTick;
        pump.onTick = [this, tick] {
            ++ticked;
            if (ticked == vanishAt) port.vanish();
            if (ticked == kGiveUp) link().raiseStop();
            tick();
        };
        link().onPortLost = [this] { ++lostCalls; };
    }
};

Message lostMessage(const char* title, platform::Icon icon) {
    return {title,
            {"The connection to the Lumivex unit was lost.", "COM2 (fake): Input/output error"},
            platform::Buttons::Ok,
            icon};
}

std::vector<album::CodeRecord> codeRecords(int n) {
    std::vector<album::CodeRecord> out;
    for (int i = 0; i < n; ++i) {
        album::CodeRecord r;
        r.section = 1;
        r.address = 0x8000 + 64 * i;
        r.data.fill(static_cast<std::uint8_t>(i));
        out.push_back(r);
    }
    return out;
}

TEST(LinkPortLost, EveryWaitEndsAndThePortIsGivenBack) {
    struct Case {
        const char* what;
        std::string_view speed;  // the port's speed when the device goes
        int vanishAt;
        // Opens the port and runs an operation that waits on it; what the
        // operation reported (a close reports nothing: false).
        std::function<bool(LossRig&)> run;
    };
    const Case cases[] = {
        {"a sender waiting for a free slot", kUploadSpeed, 5,
         [](LossRig& r) {
             r.openAt(kUploadSpeed);
             for (int i = 0; i < 300; ++i) {
                 if (!r.link().queuePacket(stopPacket())) return false;
             }
             return true;
         }},
        {"the close waiting for the queue", kRealTimeSpeed, 3,
         [](LossRig& r) {
             r.openAt(kRealTimeSpeed);
             for (int i = 0; i < 20; ++i)
                 r.link().queuePacket(stopPacket());
             r.link().closeCommPort();
             return false;
         }},
        {"an upload waiting for its end", kUploadSpeed, 40,
         [](LossRig& r) {
             r.openAt(kUploadSpeed);
             auto plan = album::planCodeUpload(codeRecords(30), {}, "fw.lts");
             return album::sendCode(plan, r.link(), r.dev.upload).status ==
                    album::CodeUploadStatus::Sent;
         }},
        {"a Biofeedback send closing the port it opened", kRealTimeSpeed, 4,
         [](LossRig& r) {
             std::array<std::uint8_t, 24> block{};
             return sendBiofeedback(r.link(), block, false);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LossRig rig;
        rig.vanishAt = c.vanishAt;
        EXPECT_FALSE(c.run(rig));
        // Found at the first tick after the loss, or in the wait itself.
        EXPECT_LE(rig.ticked, c.vanishAt + 2);
        EXPECT_FALSE(rig.link().stopRequested());
        EXPECT_TRUE(rig.link().portLost());
        EXPECT_FALSE(rig.port.isOpen());
        EXPECT_TRUE(rig.link().queue().empty());
        EXPECT_EQ(rig.link().lockout(), Lockout{});
        EXPECT_EQ(rig.lostCalls, 1);
        ASSERT_EQ(rig.prompter.shown().size(), 1u);
        EXPECT_EQ(rig.prompter.last(),
                  c.speed == kUploadSpeed
                      ? lostMessage("UPLOAD TERMINATED!", platform::Icon::Critical)
                      : lostMessage("ERROR!", platform::Icon::Exclamation));
        // Nothing is queued for the port that is gone ...
        EXPECT_FALSE(rig.link().queuePacket(stopPacket()));
        // ... until it is opened again.
        rig.port.wire.clear();
        rig.openAt(kUploadSpeed);
        EXPECT_FALSE(rig.link().portLost());
        EXPECT_TRUE(rig.link().queuePacket(uploadStartPacket()));
        rig.ticks(2);
        EXPECT_EQ(rig.port.wire, (std::vector<std::uint8_t>{0xA3, 0x8A, 0x13}));
    }
}

TEST(LinkPortLost, ARunEndsWithItsPort) {
    LossRig rig;
    rig.link().setCommSpeed(kRealTimeSpeed);
    ASSERT_TRUE(rig.dev.runner.setViewing(true));
    session::SegmentRecord r = testing::regular(8.0f, " 1:00.0");
    ASSERT_TRUE(rig.dev.runner.runSegment(r, 1));
    rig.ticks(5);
    ASSERT_TRUE(rig.dev.runner.active());
    rig.vanishAt = rig.ticked + 1;
    rig.ticks(3);
    EXPECT_FALSE(rig.dev.runner.active());
    EXPECT_TRUE(rig.dev.runner.view().runButtonsEnabled);
    EXPECT_FALSE(rig.dev.runner.view().progressShown);
    EXPECT_FALSE(std::filesystem::exists(rig.dev.runner.runFile()));
    EXPECT_FALSE(rig.port.isOpen());
    ASSERT_EQ(rig.prompter.shown().size(), 1u);
    EXPECT_EQ(rig.prompter.last(), lostMessage("ERROR!", platform::Icon::Exclamation));
}

}  // namespace
}  // namespace lumivex::link
