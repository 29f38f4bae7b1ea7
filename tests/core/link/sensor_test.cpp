/*
 * Feeds byte streams into a LinkRig port and checks what the link's sensor view makes of them:
 * per-channel labels and marks, the onFrame callback, relaying onto the send queue, and the
 * periodic refresh. Frames of two kinds are built by hand. A summed frame ends in a 16-bit check
 * word. A plain frame carries a little-endian value. A frame is only taken when the next header
 * arrives, so most tests feed one extra frame to close the frame they check.
 */
#include <gtest/gtest.h>

#include "link_rig.h"

namespace lumivex::link {
namespace {
using Bytes = std::vector<std::uint8_t>;
using testing::LinkRig;

// Builds a summed frame from two header bytes, the channel byte '#'+channel, and v1 and v2 each
// high byte first. It then appends the sum of those seven bytes plus fixCheck as a high-then-low
// word, so a nonzero fixCheck spoils the check word by exactly that amount.
Bytes summed(int channel, int v1, int v2 = 0, int fixCheck = 0) {
    Bytes f{0xA3,
            0x9A,
            static_cast<std::uint8_t>('#' + channel),
            static_cast<std::uint8_t>(v1 >> 8),
            static_cast<std::uint8_t>(v1 & 0xFF),
            static_cast<std::uint8_t>(v2 >> 8),
            static_cast<std::uint8_t>(v2 & 0xFF)};
    int sum = fixCheck;
    for (auto b : f)
        sum += b;
    f.push_back(static_cast<std::uint8_t>(sum >> 8));
    f.push_back(static_cast<std::uint8_t>(sum & 0xFF));
    return f;
}

// A plain frame has three header bytes and a zero, then the value low byte first, then three
// zeros; it has no channel byte.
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

Bytes join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST(LinkSensor, SummedFrameIsTakenOnceTheNextHeaderArrives) {
    LinkRig rig;
    auto& view = rig.link().sensorView();
    // v1 = 0x0102 is read back as 258, but only once the following header closes this frame.
    rig.port.feed(summed(2, 0x0102, 7));
    EXPECT_EQ(view.label(2), "");
    rig.port.feed(summed(4, 500));
    EXPECT_EQ(view.label(2), "258");
    EXPECT_TRUE(view.marked(2));
    // Channel 4's frame has no header after it yet, so it shows nothing.
    EXPECT_EQ(view.label(4), "");
}

TEST(LinkSensor, FramesSplitAcrossChunks) {
    LinkRig rig;
    auto& view = rig.link().sensorView();
    // Four bytes of noise shift every frame across two chunks.
    Bytes stream =
        join({Bytes{1, 2, 3, 4}, summed(0, 11), summed(3, 33), summed(5, 55), Bytes(5, 0)});
    rig.port.feed(stream);
    // The stream ends in five zero bytes and no header, so summed(5, 55) is never closed; only
    // channels 0 and 3 are checked.
    EXPECT_EQ(view.label(0), "11");
    EXPECT_EQ(view.label(3), "33");
}

TEST(LinkSensor, BadFramesAreIgnored) {
    struct Case {
        const char* what;
        Bytes frame;
    } cases[] = {{"wrong check word", summed(1, 99, 0, 1)},
                 {"channel below '#'",
                  [] {
                      auto f = summed(1, 99);
                      f[2] = '"';
                      f[8] -= 1;
                      return f;
                  }()},
                 {"channel above '('", [] {
                      auto f = summed(1, 99);
                      f[2] = ')';
                      f[8] += 1;
                      return f;
                  }()}};
    for (auto& c : cases) {
        LinkRig rig;
        auto& view = rig.link().sensorView();
        // A bad frame is followed by a good one in the same chunk; channel 1 must stay empty.
        rig.port.feed(join({c.frame, summed(0, 1)}));
        EXPECT_EQ(view.label(1), "") << c.what;
        // The next chunk still takes the frame that follows.
        rig.port.feed(summed(0, 1));
        EXPECT_EQ(view.label(0), "1") << c.what;
    }
}

TEST(LinkSensor, PlainFrameReadsLowByteFirstIntoChannelOne) {
    LinkRig rig;
    auto& view = rig.link().sensorView();
    int frames = 0;
    // Counts closed frames, separately from what the labels show.
    view.onFrame = [&](const SensorFrame&) { ++frames; };
    // The first header closes no frame: nothing was received before it.
    rig.port.feed(plain(0x1234));
    EXPECT_EQ(frames, 0);
    rig.port.feed(plain(0));
    EXPECT_EQ(frames, 1);
    // 0x1234 arrives as 0x34 then 0x12 and is read back as 4660 under channel 1.
    EXPECT_EQ(view.label(1), std::to_string(0x1234));
}

TEST(LinkSensor, SummedFrameWinsOverAPlainOne) {
    LinkRig both;
    // The summed header at the start of mixed closes the channel 2 frame. The plain header bytes
    // that follow inside it must not open a plain frame, so channel 1 stays empty.
    Bytes mixed{0xA3, 0x9A, '#', 0xAA, 0xAA, 0x01, 0, 0, 0};
    both.port.feed(join({summed(2, 42), mixed}));
    EXPECT_EQ(both.link().sensorView().label(2), "42");
    EXPECT_EQ(both.link().sensorView().label(1), "");
}

TEST(LinkSensor, RelayWhenTickedSendsTheFrameAsReceived) {
    LinkRig rig;
    rig.openAt(kUploadSpeed);
    rig.port.feed(join({summed(1, 5), summed(1, 6)}));
    // With relay off, closing the first frame queues nothing.
    EXPECT_EQ(rig.link().queue().count(), 0);
    rig.link().sensorView().relay = true;
    rig.port.feed(join({summed(1, 7), plain(9)}));
    // Relay is decided when a frame is closed, not when its bytes arrive. The header of summed(1,
    // 7) closes the 6 frame after relay was set, and the plain header closes the 7 frame; the
    // plain frame itself stays open.
    ASSERT_EQ(rig.link().queue().count(), 2);
    rig.ticks(3);
    EXPECT_EQ(rig.port.wire, join({summed(1, 6), summed(1, 7)}));
}

TEST(LinkSensor, EachFrameTellsWhetherTheRelayQueuedOrDroppedIt) {
    LinkRig rig;
    rig.openAt(kUploadSpeed);
    std::vector<Relay> seen;
    rig.link().sensorView().onFrame = [&](const SensorFrame& f) { seen.push_back(f.relay); };
    rig.port.feed(join({summed(1, 5), summed(1, 6)}));  // not asked to relay
    rig.link().sensorView().relay = true;
    rig.port.feed(summed(1, 7));  // relayed: a slot was free
    rig.port.pending = 1;         // a busy line: nothing leaves while the queue fills
    rig.pump.onTick = [&] { rig.dev.tick(); };
    // Stop packets fill the queue until full() reports true; each queuePacket must succeed.
    while (!rig.link().queue().full())
        ASSERT_TRUE(rig.link().queuePacket(stopPacket()));
    rig.port.feed(summed(1, 8));  // the relay never waits: dropped
    // Each entry belongs to the frame closed by the next feed: 5 by 6 with relay off, 6 by 7 into
    // a free slot, and 7 by 8 into the full queue.
    EXPECT_EQ(seen, (std::vector<Relay>{Relay::Off, Relay::Queued, Relay::Dropped}));
    EXPECT_EQ(rig.link().sensorView().label(1), "7");  // shown all the same
}

TEST(LinkSensor, FramesFasterThanTheTicksDoNotHoldTheCloseForEver) {
    LinkRig rig;
    rig.openAt(kRealTimeSpeed);
    rig.link().sensorView().relay = true;
    int ticks = 0;
    auto tick = rig.pump.onTick;
    rig.pump.onTick = [&] {
        if (++ticks == 3000) rig.link().raiseStop();  // a hang fails instead of stalling
        rig.port.feed(join({summed(1, ticks), summed(2, ticks)}));  // two frames a tick
        tick();
    };
    // The close must finish within 20 ticks even though every tick closes and relays more frames.
    rig.link().closeCommPort();
    EXPECT_LT(ticks, 20);
    EXPECT_FALSE(rig.port.isOpen());
    // What was relayed before the close went out ahead of the closing Stop.
    auto frames = rig.port.frames();
    ASSERT_FALSE(frames.empty());
    // The last frame written must equal this fixed five-byte packet.
    EXPECT_EQ(frames.back(), (Bytes{0xA3, 0xBA, 0x14, 0x01, 0x71}));
}

TEST(LinkSensor, ActivityMarksDarkenForOneRefresh) {
    LinkRig rig;
    rig.hooks.sensorViewVisible = true;
    auto& view = rig.link().sensorView();
    rig.ticks(1);  // first refresh
    // The second frame closes the first and marks channel 3.
    rig.port.feed(join({summed(3, 1), summed(3, 2)}));
    rig.ticks(20);
    EXPECT_FALSE(view.dark(3));
    rig.ticks(1);  // 21 ticks after the last refresh
    // Refreshes come 21 ticks apart. One refresh turns the mark into darkness and clears the mark,
    // and the next refresh lights the channel again.
    EXPECT_TRUE(view.dark(3));
    EXPECT_FALSE(view.marked(3));
    rig.ticks(21);
    EXPECT_FALSE(view.dark(3));
    // Hidden, the view does not refresh.
    rig.hooks.sensorViewVisible = false;
    rig.port.feed(summed(3, 3));
    rig.ticks(50);
    // summed(3, 3) closes the pending (3, 2) frame, and with no refresh the mark stays.
    EXPECT_TRUE(view.marked(3));
}

}  // namespace
}  // namespace lumivex::link
