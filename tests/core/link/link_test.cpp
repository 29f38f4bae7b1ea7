/*
 * Tests the link's packet queue, port opening and closing, the send helpers, the port panel and
 * the link settings on a LinkRig. In LinkRig each pump is one timer tick that frees a slow line
 * and calls the device tick. Several tests replace pump.onTick so that the line stays busy or
 * ticks stop. That lets them check how a sender blocks on a full queue, gives up on the stop flag,
 * or drains the queue itself when it runs inside a tick.
 */
#include <gtest/gtest.h>

#include "link/port_panel.h"
#include "link/senders.h"
#include "link_rig.h"

namespace lumivex::link {
namespace {
using Bytes = std::vector<std::uint8_t>;
using testing::LinkRig;

// Builds a Preview packet whose first payload byte is i, so queued packets can be told apart by
// that byte.
DevicePacket numbered(std::uint8_t i) {
    DevicePacket p;
    buildRealTime(p, command::kPreview, session::CodeBytes{i});
    return p;
}

TEST(LinkQueue, PacketSendsExactlyItsCount) {
    LinkRig rig;
    rig.openAt(kUploadSpeed);
    DevicePacket& s = rig.link().staging();
    // Filling with 0xEE makes any byte sent beyond the count show up on the wire.
    s.bytes.fill(0xEE);
    // Byte 0 is the count and the wire is bytes 1 to 5; writing the staging area only builds the
    // packet, and queuePacket takes it.
    s[0] = 5;
    s[1] = 1, s[2] = 2, s[3] = 3, s[4] = 4, s[5] = 5;
    rig.link().queuePacket();
    s[1] = 9;  // the queue holds a copy
    // Queueing pumps once and a tick sends at most one packet, so two ticks are enough.
    rig.ticks(2);
    EXPECT_EQ(rig.port.wire, (Bytes{1, 2, 3, 4, 5}));
    EXPECT_EQ(rig.port.writeCalls, 5);  // one write per byte
}

TEST(LinkQueue, OnePacketPerTickAndAPauseAfterStartDataEnd) {
    LinkRig rig;
    rig.openAt(kUploadSpeed);
    std::array<std::uint8_t, kDataBytes> data{};
    auto& l = rig.link();
    l.queuePacket(uploadStartPacket());  // tick 1 (queuing pumps once)
    l.queuePacket(uploadAddressPacket(0x8000));
    l.queuePacket(uploadDataPacket(data));
    l.queuePacket(uploadDataPacket(data));
    l.queuePacket(uploadEndPacket(2));
    l.queuePacket(stopPacket());
    rig.ticks(12);
    std::vector<int> ticks;
    std::vector<int> commands;
    auto frames = rig.port.frames();
    // at adds up the frame sizes, so writeTick[at] is the tick of each frame's first byte and
    // frames[i][2] is its command code.
    for (std::size_t i = 0, at = 0; i < frames.size(); at += frames[i].size(), ++i) {
        ticks.push_back(rig.port.writeTick[at]);
        commands.push_back(frames[i][2]);
    }
    EXPECT_EQ(commands, (std::vector<int>{0x13, 0x00, 0x01, 0x01, 0x05, 0x14}));
    // Start, Data and End each leave the following tick free.
    EXPECT_EQ(ticks, (std::vector<int>{1, 3, 4, 6, 8, 10}));
}

TEST(LinkQueue, SlowLineHoldsTheNextPacket) {
    LinkRig rig;
    rig.openAt(kUploadSpeed);
    // With pending set, the line looks busy; the replaced onTick below never clears it and never
    // advances port.tick.
    rig.port.pending = 3;  // still sending something
    rig.pump.onTick = [&] { rig.dev.tick(); };
    rig.link().queuePacket(stopPacket());  // pumps once: a tick finds the line busy
    rig.ticks(2);
    EXPECT_TRUE(rig.port.wire.empty());
    EXPECT_EQ(rig.link().queue().count(), 1);
    rig.port.pending = 0;
    rig.ticks(1);
    EXPECT_EQ(rig.port.wire.size(), 5u);
}

TEST(LinkQueue, FullQueueBlocksTheSenderUntilATickSends) {
    LinkRig rig;
    rig.openAt(kUploadSpeed);
    auto& l = rig.link();
    // Fill without ticking: the pump of each queueing sends one, so hold the
    // port busy while filling.
    rig.port.slow = true;
    rig.pump.onTick = [&] {
        ++rig.port.tick;
        rig.dev.tick();
    };
    rig.port.pending = 1;
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(l.queuePacket(numbered(static_cast<std::uint8_t>(i))));
    EXPECT_EQ(l.queue().count(), 100);
    // The sender waits until the line frees and a tick takes a packet.
    int pumps = rig.pump.pumps;
    int waited = 0;
    rig.pump.onTick = [&] {
        ++rig.port.tick;
        // The line frees only on the third pump, so the blocked sender must pump at least three
        // times. Then one tick sends the oldest packet and the new one takes the freed place: the
        // count stays 100 and slot 100 holds it.
        if (++waited == 3) rig.port.pending = 0;
        rig.dev.tick();
    };
    EXPECT_TRUE(l.queuePacket(numbered(200)));
    EXPECT_GE(rig.pump.pumps - pumps, 3);
    EXPECT_EQ(l.queue().count(), 100);
    // bytes[0] is the count and the wire starts at bytes[1], so the first payload byte (200) is at
    // index 4.
    EXPECT_EQ(l.queue().slot(100).bytes[4], 200);
}

TEST(LinkQueue, FullQueueGivesUpOnTheStopFlag) {
    LinkRig rig;
    auto& l = rig.link();
    // The port is never opened and no tick runs, so nothing is discarded or sent and the queue
    // fills to 100.
    rig.pump.onTick = [] {};  // no timer: nothing drains
    for (int i = 0; i < 100; ++i)
        l.queuePacket(numbered(1));
    int raisedAfter = 0;
    rig.pump.onTick = [&] {
        if (++raisedAfter == 5) l.raiseStop();
    };
    // The blocked sender pumps until the stop flag turns up on the fifth pump, then returns false
    // without queueing.
    EXPECT_FALSE(l.queuePacket(numbered(2)));
    EXPECT_EQ(raisedAfter, 5);
    EXPECT_EQ(l.queue().count(), 100);
    // Raised beforehand, the sender returns at once.
    int pumps = rig.pump.pumps;
    // The stop flag stays raised after the failed call, so this sender returns before pumping even
    // once.
    EXPECT_FALSE(l.queuePacket(numbered(3)));
    EXPECT_EQ(rig.pump.pumps, pumps);
}

TEST(LinkQueue, WaitInsideTheTickDrainsDirectly) {
    LinkRig rig;
    rig.openAt(kUploadSpeed);
    auto& l = rig.link();
    rig.port.pending = 1;
    rig.pump.onTick = [&] { rig.dev.tick(); };
    for (int i = 0; i < 100; ++i)
        l.queuePacket(numbered(1));
    ASSERT_EQ(l.queue().count(), 100);
    rig.port.wire.clear();
    // As the runner's Stop at the end of a pass does: queue from inside the
    // tick, where the host delivers no further ticks.
    rig.pump.onTick = [&] {
        rig.port.pending = 0;
        rig.dev.tick();
    };
    {
        Link::TickScope inTick(l);
        // The 17 bytes written are the oldest Preview packet (3 + 12 + 2), not the 5-byte Stop;
        // the Stop takes its freed place and the count stays 100.
        EXPECT_TRUE(l.queuePacket(stopPacket()));
    }
    EXPECT_EQ(rig.port.wire.size(), 17u);
    EXPECT_EQ(l.queue().count(), 100);
}

TEST(LinkQueue, ClosedPortDiscardsEverythingWaiting) {
    LinkRig rig;
    rig.link().queuePacket(stopPacket());
    rig.link().queuePacket(stopPacket());
    // On a port that was never opened, one tick empties the queue and writes nothing.
    rig.ticks(1);
    EXPECT_EQ(rig.link().queue().count(), 0);
    EXPECT_TRUE(rig.port.wire.empty());
}

TEST(LinkPort, OpenAndCloseAtRealTimeSpeed) {
    LinkRig rig;
    auto& l = rig.link();
    l.setCommPortNum(3);
    int lockoutChanges = 0;
    l.onLockoutChanged = [&] { ++lockoutChanges; };
    rig.openAt(kRealTimeSpeed);
    ASSERT_EQ(rig.port.opens.size(), 1u);
    EXPECT_EQ(rig.port.opens[0].number, 3);
    // The real-time speed opens the port with the settings 4800,N,8,1.
    EXPECT_EQ(rig.port.opens[0].settings, "4800,N,8,1");
    // While the port is open, DTR is off and RTS is on; closing sets them back.
    EXPECT_FALSE(rig.port.dtr);
    EXPECT_TRUE(rig.port.rts);
    EXPECT_EQ(l.lockout(), (Lockout{true, false}));
    rig.ticks(1);
    // The Stop queued on opening goes out on the first tick, whereas the Stop of closing is
    // written before closeCommPort returns.
    EXPECT_EQ(rig.port.wire, (Bytes{0xA3, 0xBA, 0x14, 0x01, 0x71}));  // a Stop on opening
    rig.port.wire.clear();
    l.closeCommPort();
    EXPECT_EQ(rig.port.wire, (Bytes{0xA3, 0xBA, 0x14, 0x01, 0x71}));  // and on closing
    EXPECT_FALSE(l.isOpen());
    EXPECT_TRUE(rig.port.dtr);
    EXPECT_FALSE(rig.port.rts);
    EXPECT_EQ(rig.port.outputDiscards, 1);
    EXPECT_EQ(l.lockout(), Lockout{});
    // One lockout change on opening and one on closing.
    EXPECT_EQ(lockoutChanges, 2);
}

TEST(LinkPort, UploadSpeedLocksRealTimeViewingAndSendsNoStop) {
    LinkRig rig;
    rig.openAt(kUploadSpeed);
    // The upload speed locks both lockout fields, while the real-time speed locks only the first,
    // and no Stop is queued or sent on either side.
    EXPECT_EQ(rig.link().lockout(), (Lockout{true, true}));
    EXPECT_EQ(rig.link().queue().count(), 0);
    rig.link().closeCommPort();
    EXPECT_TRUE(rig.port.wire.empty());
    EXPECT_EQ(rig.link().lockout(), Lockout{});
}

TEST(LinkPort, CloseWaitsForTheQueueThenTenTicks) {
    LinkRig rig;
    rig.openAt(kUploadSpeed);
    for (int i = 0; i < 4; ++i)
        rig.link().queuePacket(stopPacket());
    rig.port.wire.clear();
    int before = rig.pump.pumps;
    rig.link().closeCommPort();
    // The close waits for the four queued packets to go out and then at least ten more ticks
    // before the port closes.
    EXPECT_GE(rig.pump.pumps - before, 10);
    EXPECT_FALSE(rig.port.isOpen());
}

TEST(LinkPort, CloseWithTheStopFlagSkipsTheWaits) {
    LinkRig rig;
    rig.openAt(kRealTimeSpeed);
    for (int i = 0; i < 5; ++i)
        rig.link().queuePacket(stopPacket());
    rig.link().raiseStop();
    int before = rig.pump.pumps;
    rig.link().closeCommPort();
    // With the stop flag raised, the close empties the queue instead of waiting for it to drain.
    EXPECT_LE(rig.pump.pumps - before, 1);  // only the one after queueing the Stop
    EXPECT_EQ(rig.link().queue().count(), 0);
    EXPECT_FALSE(rig.port.isOpen());
}

TEST(LinkPort, OpenFailureIsShownAndSendsNothing) {
    LinkRig rig;
    // With no port number set, the link uses port 2, so this error makes the preview's open fail.
    rig.port.openErrors[2] = platform::OpenError::Other;
    session::CodeBytes codes = session::defaultRecord().Codes;
    EXPECT_FALSE(sendPreview(rig.link(), codes, false));
    ASSERT_EQ(rig.prompter.shown().size(), 1u);
    EXPECT_EQ(rig.prompter.last().title, "ERROR!");
    // The box text comes from the port's errorText, which gives this text while the device is not
    // gone.
    EXPECT_EQ(rig.prompter.last().lines[0], "No such file or directory");
    EXPECT_EQ(rig.link().queue().count(), 0);
    // Further previews do not repeat the box; an explicit send does.
    EXPECT_FALSE(sendPreview(rig.link(), codes, false));
    EXPECT_EQ(rig.prompter.shown().size(), 1u);
    std::array<std::uint8_t, 24> block{};
    // An explicit send shows the box again even after a preview kept quiet about the same failure.
    EXPECT_FALSE(sendBiofeedback(rig.link(), block, false));
    EXPECT_EQ(rig.prompter.shown().size(), 2u);
}

TEST(LinkPort, CommEventMessages) {
    LinkRig rig;
    using platform::CommEvent;
    struct Case {
        CommEvent kind;
        const char* text;
    } cases[] = {{CommEvent::CtsTimeout, "Clear to Send Time Out"},
                 {CommEvent::DsrTimeout, "Data Set Ready Time Out"},
                 {CommEvent::TransmitBufferFull, "Transmit Buffer Full"},
                 {CommEvent::DcbError, "DCB Error"}};
    for (auto c : cases) {
        rig.port.raise(c.kind);
        EXPECT_EQ(rig.prompter.last(),
                  (platform::Message{
                      "ERROR!", {c.text}, platform::Buttons::Ok, platform::Icon::Exclamation}));
    }
    rig.prompter.clear();
    rig.port.raise(CommEvent::ReceiveOverflow);
    rig.port.raise(CommEvent::Other);
    // Receive overflow and the other events show no box, and together they cause one input
    // discard.
    EXPECT_TRUE(rig.prompter.shown().empty());
    EXPECT_EQ(rig.port.inputDiscards, 1);
}

TEST(LinkSend, BiofeedbackAndSpecialValuesOpenAndCloseAroundTheSend) {
    struct Case {
        bool storeDefault;
        std::uint8_t second;
    } cases[] = {{false, command::kBiofeedback2}, {true, command::kBiofeedback2Default}};
    for (auto c : cases) {
        LinkRig rig;
        std::array<std::uint8_t, 24> block{};
        for (std::size_t i = 0; i < 24; ++i)
            block[i] = static_cast<std::uint8_t>(i);
        // The port was closed, so the send opens it at 4800, sends and closes it again.
        ASSERT_TRUE(sendBiofeedback(rig.link(), block, c.storeDefault));
        EXPECT_FALSE(rig.port.isOpen());
        EXPECT_EQ(rig.port.opens.at(0).settings, "4800,N,8,1");
        auto f = rig.port.frames();
        // The 24-byte block is split into two 12-byte halves. The block holds 0 to 23, so the
        // first half starts with 0 and the second with 12, and storeDefault picks the second
        // half's command code.
        ASSERT_EQ(f.size(), 4u);  // Stop, first half, second half, Stop
        EXPECT_EQ(f[1][2], command::kBiofeedback1);
        EXPECT_EQ(f[1][3], 0);
        EXPECT_EQ(f[2][2], c.second);
        EXPECT_EQ(f[2][3], 12);
        EXPECT_EQ(f[3][2], command::kStop);
    }
    LinkRig rig;
    rig.openAt(kRealTimeSpeed);
    ASSERT_TRUE(sendSpecialValues(rig.link(), session::CodeBytes{1, 2}, true));
    EXPECT_TRUE(rig.port.isOpen());  // it was open before: it stays open
    rig.ticks(3);
    auto f = rig.port.frames();
    // The Stop of opening and the Special Values packet, with no closing Stop, because the port
    // stays open.
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[1][2], command::kSpecialValuesDefault);
}

TEST(LinkPortPanel, ProbeOffersPortsThatAreNeitherBusyNorMissing) {
    LinkRig rig;
    auto& l = rig.link();
    l.setCommPortNum(4);
    rig.port.openErrors[1] = platform::OpenError::AlreadyOpen;
    rig.port.openErrors[2] = platform::OpenError::InvalidPort;
    // Ports that fail as already open or invalid are left out, but one that fails for another
    // reason is still offered.
    rig.port.openErrors[3] = platform::OpenError::Other;  // a hardware fault still offers it
    PortPanel panel;
    std::vector<std::string> captions;
    panel.onChanged = [&] { captions.push_back(panel.caption()); };
    int before = rig.pump.pumps;
    ASSERT_TRUE(panel.probe(l));
    EXPECT_GE(rig.pump.pumps - before, 5);
    EXPECT_EQ(captions.front(), "Examining Ports");
    EXPECT_EQ(panel.caption(), "Available Ports");
    // Panel index i stands for port i + 1. So port 4, the current one, is index 3 and is selected,
    // and choose(l, 2) sets port 3.
    EXPECT_FALSE(panel.offered(0));
    EXPECT_FALSE(panel.offered(1));
    EXPECT_TRUE(panel.offered(2));
    EXPECT_TRUE(panel.offered(3));
    EXPECT_TRUE(panel.selected(3));
    // Probing opens each port in turn and leaves none open; optionCaption shows the port's
    // describe text.
    EXPECT_FALSE(rig.port.isOpen());
    EXPECT_EQ(panel.optionCaption(0), "COM1 (fake)");
    panel.choose(l, 2);
    EXPECT_EQ(l.commPortNum(), 3);
    EXPECT_FALSE(panel.visible());
}

// A device this user may not open (Linux: not in the group "dialout") is
// told apart from other failures: the box says what to do, the panel marks it.
TEST(LinkPortPanel, APortRefusedForPermissionSaysHowToFixIt) {
    LinkRig rig;
    auto& l = rig.link();
    l.setCommPortNum(2);
    rig.port.openErrors[2] = platform::OpenError::PermissionDenied;
    rig.port.openErrors[3] = platform::OpenError::Other;
    l.setCommSpeed(kUploadSpeed);
    EXPECT_FALSE(l.openCommPort());
    // The first two lines are the error text and the port description; only a permission refusal
    // adds the third line of advice.
    EXPECT_EQ(rig.prompter.last(),
              (platform::Message{"ERROR!",
                                 {"No such file or directory", "COM2 (fake)",
                                  "Add your user to the 'dialout' group and log in again."},
                                 platform::Buttons::Ok,
                                 platform::Icon::Exclamation}));
    rig.port.openErrors[2] = platform::OpenError::Other;
    EXPECT_FALSE(l.openCommPort());
    EXPECT_EQ(rig.prompter.last().lines.size(), 2u);  // no advice for other failures

    rig.port.openErrors[2] = platform::OpenError::PermissionDenied;
    PortPanel panel;
    ASSERT_TRUE(panel.probe(l));
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // A port refused for permission is still offered, and denied marks it apart from the
        // others.
        EXPECT_EQ(panel.denied(i), i == 1);
        EXPECT_TRUE(panel.offered(i));
    }
    EXPECT_EQ(panel.advice(), "Add your user to the 'dialout' group and log in again.");
    rig.port.openErrors.clear();
    // A probe with no refusals clears both the marks and the advice.
    ASSERT_TRUE(panel.probe(l));
    EXPECT_FALSE(panel.denied(1));
    EXPECT_EQ(panel.advice(), "");
}

TEST(LinkSettings, PortNumberAndTransferRate) {
    LinkRig rig;
    auto& l = rig.link();
    for (int bad : {0, 7, -1}) {
        // Port numbers 0, 7 and -1 are refused, and the number stays at 2.
        l.setCommPortNum(bad);
        EXPECT_EQ(l.commPortNum(), 2);
    }
    // initTransferRate stores the rate without changing the timer interval, whereas
    // setTransferRate(9) sets it to 60 ms.
    l.initTransferRate(4);
    EXPECT_EQ(l.transferRate(), 4);
    EXPECT_EQ(l.timerIntervalMs(), 10);  // the timer starts at 10 ms whatever was stored
    l.setTransferRate(9);
    EXPECT_EQ(l.timerIntervalMs(), 60);
    EXPECT_EQ(sliderJump(100, 1500, 1, 6), 1);
    EXPECT_EQ(sliderJump(1400, 1500, 1, 6), 6);
    EXPECT_EQ(sliderJump(195 + 545, 1500, 1, 6), 4);  // 3.5 rounds to even
}

}  // namespace
}  // namespace lumivex::link
