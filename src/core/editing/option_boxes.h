#pragma once

#include <array>

#include "session/segment_code.h"
#include "session/segment_record.h"

namespace lumivex::editing {
using session::FlagBytes;

// Indexes of the editor's option check boxes.
enum Box : int {
    kLfActive = 0,
    kLfSoftOn = 1,
    kLfSoftOff = 2,
    kSync = 3,
    kSndActive = 4,
    kSndSoftOn = 5,
    kSndSoftOff = 6,
    kBinBeat = 7,
    kSndMod = 8,
    kDualLfo = 9,
    kDualBb = 10,
    kSpclLf1 = 11,
    kSpclSnd = 12,
    kNoBioFd = 13,
    kSpclLf2 = 14,
};
inline constexpr int kBoxCount = 15;

// Where each box lands: byte index (7, 8 or 9) and mask.
struct BoxBit {
    int byte;
    std::uint8_t mask;
};
BoxBit boxBit(int box);
const char* boxCaption(int box);

struct OptionBoxes {
    std::array<bool, kBoxCount> checked{};
    std::array<bool, kBoxCount> enabled{};
    int soundTable = 0;  // 0..3, shown as Table1..Table4
    bool tablesEnabled = true;
    bool ch2LabelsEnabled = false;  // Channel 2 frequency labels

    OptionBoxes() { enabled.fill(true); }
    bool active(int box) const { return checked[box] && enabled[box]; }
};

// The enabling rules, applied whenever a box is clicked and when a record is
// loaded. A disabled box keeps its checked state.
void applyEnablingRules(OptionBoxes& boxes);

OptionBoxes boxesFromCodes(const session::CodeBytes& codes);
// Option bytes from the boxes; the last-segment bit is set exactly when the
// segment is the last of the table.
FlagBytes flagBytesFromBoxes(const OptionBoxes& boxes, bool lastSegment);

// Whether a stored regular record shows its Channel 2 frequencies (light
// active with dual LFOs, or sound active with binaural beat and dual beats).
bool channel2Shown(const session::CodeBytes& codes);

}  // namespace lumivex::editing
