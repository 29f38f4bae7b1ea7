/*
 * These tests turn CodeRecord lists into code-file bytes, parse them, plan uploads with
 * planCodeUpload and send them with sendCode over a LinkRig port. Parsing refuses input that is
 * not whole records or has no end record. Planning picks sections by the three CodeBoxes, fills
 * address gaps, caps the records per section, and refuses addresses that go backwards, leave the
 * 64-byte grid, or fall below a section's start. The send tests compare only the first five bytes
 * of each frame on the port, plus the upload display's label and section name.
 */
#include "album/code_upload.h"

#include <gtest/gtest.h>

#include "album/session_upload.h"
#include "link/link_rig.h"

namespace lumivex::album {
namespace {
using Bytes = std::vector<std::uint8_t>;

CodeRecord rec(int section, std::int32_t address, std::uint8_t fill = 0) {
    CodeRecord r;
    // The section is narrowed to 16 bits. Every data byte gets the fill value, so records can be
    // told apart when only their data is compared.
    r.section = static_cast<std::int16_t>(section);
    r.address = address;
    r.data.fill(fill);
    return r;
}

Bytes fileOf(const std::vector<CodeRecord>& records) {
    Bytes out(records.size() * kCodeRecordSize);
    // Each record is encoded into its own kCodeRecordSize slice, so the bytes are the records back
    // to back, as in a code file.
    for (std::size_t i = 0; i < records.size(); ++i) {
        encodeCodeRecord(records[i], std::span<std::uint8_t, kCodeRecordSize>(
                                         out.data() + i * kCodeRecordSize, kCodeRecordSize));
    }
    return out;
}

// A small code file: two records of each section, one of section 7, end.
std::vector<CodeRecord> sample() {
    // Within a section, records are 0x40 (64) bytes apart, and each record's fill byte equals its
    // section number.
    return {rec(1, 0x8000, 1), rec(1, 0x8040, 1), rec(2, 0xCD80, 2),
            rec(3, 0xCE00, 3), rec(3, 0xCE40, 3), rec(4, 0xDD80, 4),
            rec(5, 0xDE00, 5), rec(6, 0xF500, 6), rec(7, 0xF580, 7)};
}

TEST(CodeFile, RefusedWhenNotWholeRecordsOrWithoutEnd) {
    auto records = sample();
    // The end record is appended for parsing but is not counted among the records: nine records
    // in, nine out.
    records.push_back(rec(kEndSection, 0xF600));
    Bytes good = fileOf(records);
    CodeFile ok = parseCodeFile(good, "fw.lts");
    EXPECT_FALSE(ok.refusal);
    EXPECT_EQ(ok.records.size(), 9u);

    // One byte short is no longer a whole number of records, so the refusal is about format. A
    // whole record short still parses, but it has no end record.
    Bytes cut(good.begin(), good.end() - 1);
    CodeFile bad = parseCodeFile(cut, "fw.lts");
    ASSERT_TRUE(bad.refusal);
    EXPECT_EQ(bad.refusal->text(), "fw.lts has improper format\r\nUpload will be terminated!");

    Bytes noEnd(good.begin(), good.end() - static_cast<std::ptrdiff_t>(kCodeRecordSize));
    CodeFile open = parseCodeFile(noEnd, "fw.lts");
    ASSERT_TRUE(open.refusal);
    EXPECT_EQ(open.refusal->text(), "fw.lts has no end record\r\nUpload will be terminated!");
    EXPECT_TRUE(parseCodeFile({}, "fw.lts").refusal);
}

TEST(CodePlan, SectionsFollowTheBoxes) {
    struct Case {
        CodeBoxes boxes;
        std::vector<int> sections;
    } cases[] = {
        {{true, true, true}, {1, 2, 3, 4, 5, 6, 7}},
        {{false, true, false}, {3, 4, 5, 6}},
        {{true, false, false}, {1, 2}},
        {{false, false, true}, {7}},
        {{false, false, false}, {}},
    };
    // Per the cases, the first box picks sections 1 and 2, the second picks 3 to 6, and the third
    // picks 7. Default-constructed boxes (below) pick all seven.
    for (const auto& c : cases) {
        CodePlan plan = planCodeUpload(sample(), c.boxes, "fw.lts");
        ASSERT_TRUE(plan.ok());
        std::vector<int> got;
        for (const auto& s : plan.sections)
            got.push_back(s.section);
        EXPECT_EQ(got, c.sections);
    }
    CodePlan all = planCodeUpload(sample(), {}, "fw.lts");
    const std::uint16_t addresses[] = {0x8000, 0xCD80, 0xCE00, 0xDD80, 0xDE00, 0xF500, 0xF580};
    const bool unlocks[] = {false, false, true, false, true, true, true};
    // Section 1 has two records. Section 3 expects 3 because its own two records and section 4's
    // one record are counted in one display: 2 + 1.
    const int expected[] = {2, 1, 3, 1, 1, 1, 1};
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(all.sections[i].address, addresses[i]) << i;
        EXPECT_EQ(all.sections[i].unlock, unlocks[i]) << i;
        EXPECT_EQ(all.sections[i].expected, expected[i]) << i;
    }
    EXPECT_EQ(all.sections[0].name, "Primary Session");
    EXPECT_EQ(all.sections[2].name, "OS Code Section 1");
    EXPECT_FALSE(all.sections[3].newDisplay);  // counted in section 3's display
    EXPECT_EQ(all.sections[0].data.size(), 2u);
    // Planned data holds only the record bytes, so it equals a record with the same fill at any
    // address.
    EXPECT_EQ(all.sections[0].data[1], rec(1, 0, 1).data);
}

TEST(CodePlan, SectionsWithoutRecordsSendNothing) {
    // No Utility sessions, no second part of the first code section, no preferences.
    std::vector<CodeRecord> records = {rec(1, 0x8000), rec(3, 0xCE00), rec(5, 0xDE00),
                                       rec(6, 0xF500)};
    // Sections 2, 4 and 7 have no records and are left out of the plan entirely.
    CodePlan plan = planCodeUpload(records, {}, "fw.lts");
    std::vector<int> got;
    for (const auto& s : plan.sections)
        got.push_back(s.section);
    EXPECT_EQ(got, (std::vector<int>{1, 3, 5, 6}));
}

TEST(CodePlan, RecordsAfterThe475thAreNotSent) {
    std::vector<CodeRecord> records;
    for (int i = 0; i < 480; ++i)
        records.push_back(rec(1, 0x8000 + 64 * i));
    // 480 records go in, and only the first 475 are planned.
    CodePlan plan = planCodeUpload(records, {}, "fw.lts");
    ASSERT_EQ(plan.sections.size(), 1u);
    EXPECT_EQ(plan.sections[0].data.size(), 475u);
}

TEST(CodePlan, GapsAreFilledAndBackwardsAddressesRefused) {
    std::vector<CodeRecord> gap = {rec(1, 0x8000, 1), rec(1, 0x8100, 2)};
    CodePlan plan = planCodeUpload(gap, {}, "fw.lts");
    ASSERT_TRUE(plan.ok());
    // From 0x8000 to 0x8100 is 0x100 bytes, or four 64-byte steps. That makes five entries, and
    // the three between the two records are filled.
    ASSERT_EQ(plan.sections[0].data.size(), 5u);  // 0x8000, three of 0xFF, 0x8100
    EXPECT_EQ(plan.sections[0].fillPackets, 3);
    EXPECT_EQ(plan.sections[0].data[2], CodeRecord::filled());
    EXPECT_EQ(plan.sections[0].data[4], rec(1, 0, 2).data);

    // The second address is below the first, so the plan is refused with that address in hex and
    // holds no sections.
    CodePlan back = planCodeUpload({rec(1, 0x8040), rec(1, 0x8000)}, {}, "fw.lts");
    ASSERT_FALSE(back.ok());
    EXPECT_EQ(back.refusal->text(),
              "fw.lts goes back to address 8000\r\nUpload will be terminated!");
    EXPECT_TRUE(back.sections.empty());
    // The fixed start of a section counts too: section 1 data below 0x8000.
    EXPECT_FALSE(planCodeUpload({rec(1, 0x7FC0)}, {}, "fw.lts").ok());
    // Data off the packet grid cannot land at its address.
    EXPECT_FALSE(planCodeUpload({rec(1, 0x8000), rec(1, 0x8060)}, {}, "fw.lts").ok());
    // Nor data below address 0: a section that starts at its first record's
    // address would fill the gap up to the next one with ~1.8 M packets.
    CodePlan below = planCodeUpload({rec(2, -0x7003380), rec(2, 0xCE00)}, {}, "fw.lts");
    ASSERT_FALSE(below.ok());
    EXPECT_EQ(below.refusal->text(),
              "fw.lts has data off its place at address -7003380\r\nUpload will be terminated!");
    EXPECT_TRUE(below.sections.empty());
}

TEST(CodeUpload, SectionsOnTheWire) {
    testing::LinkRig rig;
    rig.openAt(link::kUploadSpeed);
    std::vector<CodeRecord> records = {rec(1, 0x8000, 1), rec(3, 0xCE00, 3), rec(4, 0xDD80, 4)};
    CodePlan plan = planCodeUpload(records, {}, "fw.lts");
    // The plan has sections 1, 3 and 4. The expected frames show the unlock frame only before
    // section 3, whose plan marks it for unlocking; section 4 follows in section 3's display.
    CodeUploadResult r = sendCode(plan, rig.link(), rig.dev.upload);
    EXPECT_EQ(r.status, CodeUploadStatus::Sent);
    EXPECT_EQ(r.sections, 3);
    auto f = rig.port.frames();
    std::vector<Bytes> heads;
    for (const auto& frame : f)
        heads.push_back(
            Bytes(frame.begin(), frame.begin() + std::min<std::size_t>(frame.size(), 5)));
    auto u = unlockCode();
    std::vector<Bytes> want = {
        {0xA3, 0x8A, 0x13},
        {0xA3, 0x8A, 0x00, 0x80, 0x00},
        {0xA3, 0x8A, 0x01, 1, 1},
        {0xA3, 0x8A, 0x05, 0x00, 0x01},
        {0xA3, 0x8A, 0x0B, u[0], u[1]},
        {0xA3, 0x8A, 0x00, 0xCE, 0x00},
        {0xA3, 0x8A, 0x01, 3, 3},
        {0xA3, 0x8A, 0x05, 0x00, 0x01},
        {0xA3, 0x8A, 0x00, 0xDD, 0x80},
        {0xA3, 0x8A, 0x01, 4, 4},
        {0xA3, 0x8A, 0x05, 0x00, 0x01},
    };
    EXPECT_EQ(heads, want);
    EXPECT_EQ(f[4].size(), 9u);  // unlock: header, command, 4 code bytes, check word
    // The display ends on section 3's name because section 4 is counted there. The display is off
    // once the upload ends.
    EXPECT_EQ(rig.dev.upload.section(), "OS Code Section 1");
    EXPECT_FALSE(rig.dev.upload.displayOn());
}

TEST(CodeUpload, SecondPartWithoutTheFirstEndsItsUpload) {
    // Only a shown display notices the end of a section's upload, so the
    // second part of the first code section must bring its own when the
    // first part sent nothing.
    testing::LinkRig rig;
    rig.openAt(link::kUploadSpeed);
    int ticks = 0;
    auto tick = rig.pump.onTick;
    // The wrapper keeps the earlier tick behaviour and raises a stop at tick 5000, so a hang fails
    // the upload instead of stalling.
    rig.pump.onTick = [&] {
        if (++ticks == 5000) rig.link().raiseStop();  // a hang fails instead of stalling
        tick();
    };
    CodePlan plan = planCodeUpload({rec(4, 0xDD80, 4)}, {}, "fw.lts");
    ASSERT_EQ(plan.sections.size(), 1u);
    EXPECT_TRUE(plan.sections[0].newDisplay);
    CodeUploadResult r = sendCode(plan, rig.link(), rig.dev.upload);
    EXPECT_EQ(r.status, CodeUploadStatus::Sent);
    // Fewer than 20 ticks shows the upload ended its own display rather than waiting out the stop.
    EXPECT_LT(ticks, 20);
    EXPECT_EQ(rig.dev.upload.label(), "Uploading OS Code Section 1 Data.");
    std::vector<Bytes> heads;
    for (const auto& frame : rig.port.frames())
        heads.push_back(
            Bytes(frame.begin(), frame.begin() + std::min<std::size_t>(frame.size(), 5)));
    EXPECT_EQ(heads, (std::vector<Bytes>{{0xA3, 0x8A, 0x13},
                                         {0xA3, 0x8A, 0x00, 0xDD, 0x80},
                                         {0xA3, 0x8A, 0x01, 4, 4},
                                         {0xA3, 0x8A, 0x05, 0x00, 0x01}}));
    // Behind a sent first part it goes on counting in that part's display.
    CodePlan both = planCodeUpload({rec(3, 0xCE00, 3), rec(4, 0xDD80, 4)}, {}, "fw.lts");
    ASSERT_EQ(both.sections.size(), 2u);
    // When section 3 is sent first, section 4 opens no display of its own.
    EXPECT_FALSE(both.sections[1].newDisplay);
}

TEST(CodeUpload, RefusedOrClosedSendsNothing) {
    testing::LinkRig rig;
    CodePlan plan = planCodeUpload({rec(1, 0x8000)}, {}, "fw.lts");
    // With the port never opened, nothing is sent and the closed-port message is shown.
    EXPECT_EQ(sendCode(plan, rig.link(), rig.dev.upload).status, CodeUploadStatus::PortClosed);
    EXPECT_EQ(rig.prompter.last(), upload_messages::portClosed());
    rig.openAt(link::kUploadSpeed);
    CodePlan refused = planCodeUpload({rec(1, 0x8040), rec(1, 0x8000)}, {}, "fw.lts");
    EXPECT_EQ(sendCode(refused, rig.link(), rig.dev.upload).status, CodeUploadStatus::Refused);
    EXPECT_EQ(rig.prompter.last().title, "Error Reading File!");
    // Neither the closed port nor the refused plan put any byte on the wire.
    EXPECT_TRUE(rig.port.wire.empty());
}

}  // namespace
}  // namespace lumivex::album
