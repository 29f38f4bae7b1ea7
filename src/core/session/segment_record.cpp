/*
 * Converts a segment record between its packed 45-byte form and the in-memory struct, and gives
 * the struct its equality, its fixed-width time text and its start and finish block views.
 * decodeRecord and encodeRecord visit the same fields at the same Offset positions in the same
 * order, so each is the mirror of the other. The array overload of encodeRecord only wraps the
 * span overload.
 */
#include "session/segment_record.h"

#include <bit>
#include <cstring>

#include "platform/bytes.h"

namespace lumivex::session {
using namespace lumivex::platform;

namespace {
// Compares raw bit patterns, so two NaNs with the same bits are equal while +0.0 and -0.0 differ,
// the reverse of what == does.
bool sameFloat(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}
}  // namespace

bool SegmentRecord::operator==(const SegmentRecord& o) const {
    return SegNum == o.SegNum && sameFloat(StartFreq1, o.StartFreq1) &&
           StartBrite1 == o.StartBrite1 && sameFloat(StartFreq2, o.StartFreq2) &&
           StartBrite2 == o.StartBrite2 && StartPitch == o.StartPitch &&
           sameFloat(FinFreq1, o.FinFreq1) && FinBrite1 == o.FinBrite1 &&
           sameFloat(FinFreq2, o.FinFreq2) && FinBrite2 == o.FinBrite2 && FinPitch == o.FinPitch &&
           SegTime == o.SegTime && Codes == o.Codes;
}

// Blank-fills first so that a short text leaves no old characters behind; for example "1:30" is
// stored as "1:30" followed by three blanks, and a 9-character text keeps only its first 7.
void SegmentRecord::setSegTime(std::string_view text) {
    SegTime.fill(' ');
    for (std::size_t i = 0; i < kSegTimeLength && i < text.size(); ++i)
        SegTime[i] = text[i];
}

// Each block copies the same five fields in the same order as its setter, so a block read and set
// back leaves the record unchanged.
SegmentBlock SegmentRecord::startBlock() const {
    return {StartFreq1, StartBrite1, StartFreq2, StartBrite2, StartPitch};
}
SegmentBlock SegmentRecord::finishBlock() const {
    return {FinFreq1, FinBrite1, FinFreq2, FinBrite2, FinPitch};
}
void SegmentRecord::setStartBlock(const SegmentBlock& b) {
    StartFreq1 = b.freq1;
    StartBrite1 = b.brite1;
    StartFreq2 = b.freq2;
    StartBrite2 = b.brite2;
    StartPitch = b.pitch;
}
void SegmentRecord::setFinishBlock(const SegmentBlock& b) {
    FinFreq1 = b.freq1;
    FinBrite1 = b.brite1;
    FinFreq2 = b.freq2;
    FinBrite2 = b.brite2;
    FinPitch = b.pitch;
}

SegmentRecord defaultRecord() {
    return SegmentRecord{};
}

// One-byte brightness fields are taken directly; the 7 SegTime bytes and the 12 code bytes are
// copied in order from kSegTime and kCodes, which the header's static_asserts place back to back
// up to byte 45.
SegmentRecord decodeRecord(std::span<const std::uint8_t, kRecordSize> b) {
    SegmentRecord r;
    r.SegNum = getI16(b, kSegNum);
    r.StartFreq1 = getF32(b, kStartFreq1);
    r.StartBrite1 = b[kStartBrite1];
    r.StartFreq2 = getF32(b, kStartFreq2);
    r.StartBrite2 = b[kStartBrite2];
    r.StartPitch = getI16(b, kStartPitch);
    r.FinFreq1 = getF32(b, kFinFreq1);
    r.FinBrite1 = b[kFinBrite1];
    r.FinFreq2 = getF32(b, kFinFreq2);
    r.FinBrite2 = b[kFinBrite2];
    r.FinPitch = getI16(b, kFinPitch);
    for (std::size_t i = 0; i < kSegTimeLength; ++i)
        r.SegTime[i] = static_cast<char>(b[kSegTime + i]);
    for (std::size_t i = 0; i < kCodeCount; ++i)
        r.Codes[i] = b[kCodes + i];
    return r;
}

// The numeric fields fill bytes 0 to 25 with no gaps, SegTime fills 26 to 32 and Codes fills 33 to
// 44, so every byte of the target is overwritten.
void encodeRecord(const SegmentRecord& r, std::span<std::uint8_t, kRecordSize> b) {
    putI16(b, kSegNum, r.SegNum);
    putF32(b, kStartFreq1, r.StartFreq1);
    b[kStartBrite1] = r.StartBrite1;
    putF32(b, kStartFreq2, r.StartFreq2);
    b[kStartBrite2] = r.StartBrite2;
    putI16(b, kStartPitch, r.StartPitch);
    putF32(b, kFinFreq1, r.FinFreq1);
    b[kFinBrite1] = r.FinBrite1;
    putF32(b, kFinFreq2, r.FinFreq2);
    b[kFinBrite2] = r.FinBrite2;
    putI16(b, kFinPitch, r.FinPitch);
    for (std::size_t i = 0; i < kSegTimeLength; ++i)
        b[kSegTime + i] = static_cast<std::uint8_t>(r.SegTime[i]);
    for (std::size_t i = 0; i < kCodeCount; ++i)
        b[kCodes + i] = r.Codes[i];
}

std::array<std::uint8_t, kRecordSize> encodeRecord(const SegmentRecord& record) {
    // Starts zeroed, then the span overload overwrites every byte.
    std::array<std::uint8_t, kRecordSize> out{};
    encodeRecord(record, std::span<std::uint8_t, kRecordSize>(out));
    return out;
}

bool isValidSessionLength(std::uintmax_t length) {
    // A length of zero fails the first test; 90 bytes is two whole records and valid, while 91 is
    // not.
    return length >= kRecordSize && length % kRecordSize == 0;
}

}  // namespace lumivex::session
