/*
 * Maps the fifteen option check boxes to bits of code bytes 7, 8 and 9, and converts both ways
 * between those bytes and the boxes. Reading stored codes sets the checked states and the sound
 * table, then applies the enabling rules; writing builds fresh option bytes from the checked boxes
 * plus the last-segment bit.
 */
#include "editing/option_boxes.h"

namespace lumivex::editing {
namespace b = session::bits;

BoxBit boxBit(int box) {
    static const BoxBit table[kBoxCount] = {
        {8, b::kLfActive},  {7, b::kLfSoftOn},  {7, b::kLfSoftOff},  {8, b::kSync},
        {8, b::kSndActive}, {7, b::kSndSoftOn}, {7, b::kSndSoftOff}, {7, b::kBinBeat},
        {8, b::kSndMod},    {9, b::kDualLfo},   {9, b::kDualBb},     {8, b::kSpclLf1},
        {8, b::kSpclSnd},   {8, b::kNoBioFd},   {8, b::kSpclLf2}};
    // An unknown index gives byte 7 with an empty mask, so it reads as unchecked and sets nothing.
    return (box >= 0 && box < kBoxCount) ? table[box] : BoxBit{7, 0};
}

const char* boxCaption(int box) {
    static const char* captions[kBoxCount] = {
        "Active",   "Soft on",     "Soft off",    "Sync",          "Active",
        "Soft on",  "Soft off",    "Bin. Beat",   "Sound Mod.",    "Dual LFOs",
        "Dual B B", "Do Spcl LF1", "Do Spcl Snd", "No BioFd Ctrl", "Do Spcl LF2"};
    return (box >= 0 && box < kBoxCount) ? captions[box] : "";
}

void applyEnablingRules(OptionBoxes& o) {
    const bool lf = o.checked[kLfActive];
    for (int box : {kLfSoftOn, kLfSoftOff, kDualLfo, kSpclLf1, kSpclLf2})
        o.enabled[box] = lf;
    const bool snd = o.checked[kSndActive];
    for (int box : {kSndSoftOn, kSndSoftOff, kBinBeat, kSndMod, kDualBb, kSpclSnd})
        o.enabled[box] = snd;
    o.tablesEnabled = snd;
    // The order matters: Dual B B is first enabled with sound, then overwritten, so it ends
    // enabled only while Bin. Beat is both checked and enabled.
    o.enabled[kDualBb] = o.active(kBinBeat);
    o.ch2LabelsEnabled = o.active(kDualLfo) || o.active(kDualBb);
    // Sync needs either channel active and is disabled while Dual LFOs is active.
    o.enabled[kSync] = (o.checked[kLfActive] || o.checked[kSndActive]) && !o.active(kDualLfo);
    o.enabled[kLfActive] = o.enabled[kSndActive] = o.enabled[kNoBioFd] = true;
}

OptionBoxes boxesFromCodes(const session::CodeBytes& c) {
    OptionBoxes o;
    for (int box = 0; box < kBoxCount; ++box) {
        BoxBit bit = boxBit(box);
        o.checked[box] = (c[bit.byte] & bit.mask) != 0;
    }
    o.soundTable = c[7] & b::kTableMask;
    applyEnablingRules(o);
    return o;
}

FlagBytes flagBytesFromBoxes(const OptionBoxes& o, bool lastSegment) {
    FlagBytes f;
    f.codes7 = static_cast<std::uint8_t>(o.soundTable & b::kTableMask);
    for (int box = 0; box < kBoxCount; ++box) {
        if (!o.checked[box]) continue;
        // Of the disabled boxes only Dual B B is dropped; any other checked box keeps its bit
        // while disabled.
        if (box == kDualBb && !o.enabled[box]) continue;  // ignored while disabled
        BoxBit bit = boxBit(box);
        std::uint8_t& dst = bit.byte == 7 ? f.codes7 : bit.byte == 8 ? f.codes8 : f.codes9;
        dst |= bit.mask;
    }
    if (lastSegment) f.codes7 |= b::kLastSegment;
    return f;
}

bool channel2Shown(const session::CodeBytes& c) {
    bool lf = c[8] & b::kLfActive;
    bool snd = c[8] & b::kSndActive;
    bool dualLfo = c[9] & b::kDualLfo;
    bool binBeat = c[7] & b::kBinBeat;
    bool dualBb = c[9] & b::kDualBb;
    return (lf && dualLfo) || (snd && binBeat && dualBb);
}

}  // namespace lumivex::editing
