/*
 * Provides one hand-built session and the exact lines it should print under "Demo.LX2", shared by
 * the layout and renderer tests. mixedSession starts from six default records, sets values, codes
 * and segment times on records 1 to 5, then numbers them 1 to 6. mixedSessionLines lists the page
 * head, the Biofeedback block, and the Supplemental heads and row. It also lists the regular
 * heads, repeated before each regular row.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "session/segment_record.h"

namespace lumivex::testing {

// A session with every kind of segment, its values and flags set by hand:
//   1 regular, default flags        20.0 s
//   2-3 Biofeedback pair
//   4 regular, every flag set       1:00.0, plays 60 s
//   5 Supplemental Command
//   6 regular, every flag clear     0:15.0
inline std::vector<session::SegmentRecord> mixedSession() {
    using session::SegmentRecord;
    // Record 0 keeps every default, and its row shows the default values.
    std::vector<SegmentRecord> r(6, session::defaultRecord());

    r[1].Codes = {0, 123 / 2, 5 / 2, 0xF0, 0x93, 0x62, 0x6C, 0, 0x03, 0x20, 0, 0};
    r[1].StartFreq1 = 12.3f;
    r[1].FinFreq1 = 0.5f;
    r[1].StartBrite1 = 0;
    r[1].FinBrite1 = 15;
    r[1].StartBrite2 = 3;
    r[1].FinBrite2 = 9;
    r[1].StartPitch = 100;
    r[1].FinPitch = 250;
    r[1].setSegTime("BF Seg1");
    // Sensors: LFO #1 EDR 1, Brite #1 Temp 2, LFO #2 none, Brite #2 HB 1,
    // Pitch HB 2, Volume Temp 1. Sensitivity codes: EDR 1 7, Temp 1 15,
    // Temp 2 0, HB 1 15, HB 2 2.
    r[2].Codes = {0, 0x61, 0x34, 0x00, 0x05, 0x07, 0x0F, 0x2F, 0, 0x40, 0xD2, 0xFF};
    // These Brite #1 values on the second record print as the Volume start and finish, 2 and 13.
    r[2].StartBrite1 = 2;
    r[2].FinBrite1 = 13;
    r[2].setSegTime("BF Seg2");

    r[3].StartFreq1 = 12.3f;
    r[3].FinFreq1 = 0.5f;
    r[3].StartBrite1 = 0;
    r[3].FinBrite1 = 15;
    r[3].StartFreq2 = 0.5f;
    r[3].FinFreq2 = 50.0f;
    r[3].StartBrite2 = 7;
    r[3].FinBrite2 = 8;
    r[3].StartPitch = 40;
    r[3].FinPitch = 600;
    r[3].setSegTime("1:00.0");
    // Record 3's values come out unchanged in row 4: 12.3, .5, 0, 15, .5, 50, 7, 8, with pitch 40
    // to 600.
    r[3].Codes[0] = 150;
    r[3].Codes[6] = 0x01;
    r[3].Codes[7] = 0xFF;
    r[3].Codes[8] = 0xFF;
    r[3].Codes[9] = 0x03;

    r[4].StartFreq1 = 7.83f;
    r[4].StartFreq2 = 15.66f;
    r[4].FinFreq1 = 273.2f;
    // In the Supplemental row, codes 6 and 7 print as Volume 200 and Brite 192, and code 8, which
    // is 3, prints as the ratio 0.75.
    r[4].Codes = {191, 169, 0, 0, 152, 138, 200, 192, 3, 0x6D, 0, 0};
    r[4].setSegTime("SpclSeg");

    r[5].setSegTime("0:15.0");
    r[5].Codes[0] = 150;
    // With these codes, row 6 prints "_" in every flag column where row 4 prints "y".
    r[5].Codes[6] = 0xF0;
    r[5].Codes[7] = 0;
    r[5].Codes[8] = 0;
    r[5].Codes[9] = 0;

    for (std::size_t i = 0; i < r.size(); ++i)
        r[i].SegNum = static_cast<std::int16_t>(i + 1);
    return r;
}

// The lines that session prints, under the name "Demo.LX2".
inline std::vector<std::string> mixedSessionLines() {
    const std::string regularHeads[] = {
        ", ,,Channel #1,,,,Channel #2,,,,LF options,,,,,,,Pitch,,Sound options,,,,,,,,Bio,",
        ",Segment,,Frequency,,Brite,,Frequency,,Brite,,Act,Sft,2nd,Syn,Spc,Spc,Sft, ,,Snd,Act,Sft,"
        "Bin,2nd,Snd,Spc,Sft,FdB,",
        ",No.,Time,Start,Fin,St,Fn,Start,Fin,St,Fn,ive,On,LFO, ,LF1,LF2,Off,Strt,Fin,Tbl,ive,On,Bs,"
        "BB,Mod,Snd,Off,Ctl,,"};
    // 00:01:35 is 20 + 60 + 15 s from the three regular rows; the pair and the Supplemental record
    // add nothing here.
    std::vector<std::string> lines{",Name:,,Demo.LX2,,,,,,,,,,,,,,,Session Time,,,,,00:01:35,,,,,"};
    lines.insert(lines.end(), std::begin(regularHeads), std::end(regularHeads));
    lines.push_back(",1,0:20.0,8,8,15,15,4,4,15,15,y,_,y,_,_,_,_,150,150,  1,y,_,y,_,_,_,_,y, ");
    lines.insert(
        lines.end(),
        {", ,Channel #1 Frequency,,,,Channel #1 Brite,,,,Channel #2 Frequency,,,,Channel #2 "
         "Brite,,,,,",
         ", ,Sensor,Start,Finish,Senstv,Sensor,Start,Finish,Senstv,Sensor,Start,Finish,Senstv,"
         "Sensor,Start,Finish,Senstv,",
         ",2,EDR 1,12.3,.5,106%,Temp 2,0,15,.33 F,none,,,,HB 1,3,9,1000,",
         ", ,Pitch,,,,Volume,,,,BiofeedBack Segment,,,,,,,,,",
         ", ,Sensor,Start,Finish,Senstv,Sensor,Start,Finish,Senstv, ,,,,,,,,",
         ",,HB 2,100,250,26,Temp 1,2,13,10 F,"});
    // The regular heads are printed again after each non-regular block, before the next regular
    // row.
    lines.insert(lines.end(), std::begin(regularHeads), std::end(regularHeads));
    lines.push_back(",4,1:00.0,12.3,.5,0,15,.5,50,7,8,y,y,y,y,y,y,y,40,600,  4,y,y,y,y,y,y,y,_, ");
    lines.insert(lines.end(),
                 {", ,,LFO #1,,LFO #2,,Pitch,,Volume,,Brite,,BB2/BB1,,Supplemental,,,,,,,",
                  ", ,,Freq.,Actv.,Freq.,Actv.,Freq.,Actv.,Val,Actv.,Val,Actv.,Rat,Actv.,Commands,,"
                  ",,,,,",
                  ",5,Data,7.83,y,15.66,_,273.2,y,200,y,192,_,0.75,y,Mono-color OK,"});
    lines.insert(lines.end(), std::begin(regularHeads), std::end(regularHeads));
    lines.push_back(",6,0:15.0,8,8,15,15,4,4,15,15,_,_,_,_,_,_,_,150,150,  1,_,_,_,_,_,_,_,y, ");
    return lines;
}

}  // namespace lumivex::testing
