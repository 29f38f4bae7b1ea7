/*
 * Checks a session's segment records against limits a person sets and turns each finding into a
 * Warning with a record number and readable text. checkSession walks the records once, in order.
 * Each regular record is converted to its played values, tested for flicker on each channel, and
 * compared with the last regular record for abrupt steps. Its whole seconds are added to a running
 * total, and consistencyOf then examines every record's kind against its neighbours. For an
 * upload, warnedSessions runs checkSession over each file, and uploadWarningsQuestion and
 * confirmUploadWithWarnings turn the counts into a Yes/No question; limitsValid vets the limits on
 * their own.
 */
#include "editing/safety_checks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "editing/played_values.h"
#include "platform/numtext.h"
#include "session/session_file.h"
#include "session/time_value.h"

namespace lumivex::editing {
using session::Kind;
using session::SegmentRecord;

namespace {

// Tolerance for comparing doubles computed from tenths, so that a value lying exactly on a band
// edge or a limit is not pushed across it by binary rounding.
constexpr double kEps = 1e-9;

// "18.0": a frequency as the device plays it, in whole tenths.
std::string hz(int tenths) {
    // Splits a count of tenths with integer division and remainder: 183 gives "18" and "3", so
    // "18.3".
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

// A limit as the person typed it: "15", "15.5", "4".
std::string shortNumber(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    std::string s = buf;
    // Only a trailing ".0" is dropped: 12.0 gives "12", 15.5 stays "15.5" and 0.0 gives "0".
    if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
    return s;
}

std::string bandText(const CheckLimits& l) {
    return "(band " + shortNumber(l.bandLowHz) + "\u2013" + shortNumber(l.bandHighHz) + " Hz)";
}

// The part of a ramp (0 = start, 1 = finish) where the frequency is in the
// band; false when it never is.
bool inBand(double f0, double f1, double lo, double hi, double& t0, double& t1) {
    // A ramp whose ends are equal is either wholly inside the band or wholly outside it; handling
    // it here also keeps the divisions below from dividing by zero.
    if (std::fabs(f1 - f0) < kEps) {
        if (f0 < lo - kEps || f0 > hi + kEps) return false;
        t0 = 0;
        t1 = 1;
        return true;
    }
    // a and b are the ramp fractions at which the frequency crosses lo and hi. On a falling ramp a
    // is greater than b, hence the min and max below. Example: a ramp from 10 to 30 Hz with band
    // 15–25 gives a = 0.25 and b = 0.75.
    double a = (lo - f0) / (f1 - f0);
    double b = (hi - f0) / (f1 - f0);
    // Clipping to 0..1 keeps only the part inside this segment. When the whole band lies beyond
    // one end, t0 ends above t1: a ramp from 30 to 40 Hz gives t0 = 0 and t1 = -0.5, so the result
    // is false.
    t0 = std::max(0.0, std::min(a, b));
    t1 = std::min(1.0, std::max(a, b));
    return t0 <= t1 + kEps;
}

void flickerOf(int segment, const char* channel, const int freq[2], const int brite[2],
               const CheckLimits& l, std::vector<Warning>& out) {
    // Frequencies arrive in tenths, while the band limits are in Hz.
    const double f0 = freq[0] / 10.0, f1 = freq[1] / 10.0;
    double t0 = 0, t1 = 0;
    if (!inBand(f0, f1, l.bandLowHz, l.bandHighHz, t0, t1)) return;
    // Brightness ramps over the same time: its highest value while the rate
    // is in the band is at one end of that stretch.
    auto briteAt = [&](double t) { return brite[0] + (brite[1] - brite[0]) * t; };
    const double peak = std::max(briteAt(t0), briteAt(t1));
    // A peak equal to the level still counts as flicker. Example: brightness ramping from 8 to 16
    // while in band for t 0.25..0.75 peaks at 14, which is at or above a level of 12.
    if (peak + kEps < l.brightness) return;
    std::string text = std::string(channel) + " flickers at ";
    if (freq[0] == freq[1]) {
        text += hz(freq[0]) + " Hz";
    } else {
        // For a ramp, the text gives only its in-band stretch, rounded back to tenths: a ramp from
        // 10.0 to 30.0 Hz with band 15–25 reports 15.0 to 25.0 Hz.
        const int in0 = static_cast<int>(std::lround((f0 + (f1 - f0) * t0) * 10));
        const int in1 = static_cast<int>(std::lround((f0 + (f1 - f0) * t1) * 10));
        text +=
            hz(in0) + " to " + hz(in1) + " Hz (ramp " + hz(freq[0]) + " to " + hz(freq[1]) + " Hz)";
    }
    text += " at brightness " + shortNumber(peak) + " " + bandText(l);
    out.push_back({segment, Warning::Kind::Flicker, std::move(text)});
}

// Warns only when |after - before| exceeds the limit, so a step equal to the limit passes. Values
// with unit " Hz" are shown in tenths through hz; others go through shortNumber. Example: 12.0 Hz
// followed by 17.5 Hz with limit 4 reports a jump of 5.5 Hz.
void stepOf(int segment, int from, const std::string& what, double before, double after,
            double limit, const std::string& unit, std::vector<Warning>& out) {
    const double step = std::fabs(after - before);
    if (step <= limit + kEps) return;
    auto num = [&](double v) {
        return unit == " Hz" ? hz(static_cast<int>(std::lround(v * 10))) : shortNumber(v);
    };
    out.push_back({segment, Warning::Kind::Abrupt,
                   what + " jumps by " + num(step) + unit + " from segment " +
                       std::to_string(from) + " (" + num(before) + " to " + num(after) + unit +
                       ", limit " + shortNumber(limit) + unit + ")"});
}

// Compares a's finish values (index 1) with b's start values (index 0). Both brightness steps are
// checked whenever the light is active in both segments. Channel 2 frequency is checked only when
// both segments also use Dual LFOs, and pitch only when both have sound active.
void abruptOf(int segment, int from, const PlayedValues& a, const PlayedValues& b,
              const CheckLimits& l, std::vector<Warning>& out) {
    if (a.lightActive && b.lightActive) {
        stepOf(segment, from, "Channel 1 frequency", a.freq1[1] / 10.0, b.freq1[0] / 10.0, l.stepHz,
               " Hz", out);
        if (a.dualLfo && b.dualLfo)
            stepOf(segment, from, "Channel 2 frequency", a.freq2[1] / 10.0, b.freq2[0] / 10.0,
                   l.stepHz, " Hz", out);
        stepOf(segment, from, "Channel 1 brightness", a.brite1[1], b.brite1[0], l.stepBrightness,
               "", out);
        stepOf(segment, from, "Channel 2 brightness", a.brite2[1], b.brite2[0], l.stepBrightness,
               "", out);
    }
    if (a.soundActive && b.soundActive)
        stepOf(segment, from, "Pitch", a.pitch[1], b.pitch[0], l.stepPitch, "", out);
}

// Any kind other than Supplemental is named as Biofeedback control; consistencyOf calls this only
// for a first record that is not regular.
const char* kindName(Kind k) {
    return k == Kind::Supplemental ? "Supplemental Command" : "Biofeedback control";
}

// n is 1-based. kindAt treats any position outside the records as Regular, so a Bf1 as the last
// record, or a Bf2 as the first, is reported as unpaired.
void consistencyOf(const std::vector<SegmentRecord>& records, int n, std::vector<Warning>& out) {
    const int count = static_cast<int>(records.size());
    const Kind k = records[n - 1].kind();
    auto kindAt = [&](int i) {
        return i >= 1 && i <= count ? records[i - 1].kind() : Kind::Regular;
    };
    if (n == 1 && k != Kind::Regular)
        out.push_back(
            {n, Warning::Kind::Consistency,
             std::string("The session starts with a special segment (") + kindName(k) + ")"});
    if (k == Kind::Bf1 && kindAt(n + 1) != Kind::Bf2)
        out.push_back({n, Warning::Kind::Consistency,
                       "Biofeedback record without its partner (BF Seg1 not followed by BF Seg2)"});
    if (k == Kind::Bf2 && kindAt(n - 1) != Kind::Bf1)
        out.push_back({n, Warning::Kind::Consistency,
                       "Biofeedback record without its partner (BF Seg2 not after BF Seg1)"});
}

}  // namespace

// Tests run in a fixed order and stop at the first failure, so why receives only that one text;
// why may be null. Finiteness is tested only for the double fields that can hold it.
bool limitsValid(const CheckLimits& l, std::string* why) {
    auto fail = [&](const char* text) {
        if (why) *why = text;
        return false;
    };
    auto finite = [](double v) { return std::isfinite(v); };
    if (!finite(l.bandLowHz) || !finite(l.bandHighHz) || l.bandLowHz < 0.5 || l.bandHighHz > 50.0)
        return fail("the flicker band lies within 0.5 to 50 Hz");
    // Equal ends are accepted, which makes the band a single frequency.
    if (l.bandLowHz > l.bandHighHz) return fail("the flicker band's low end is above its high end");
    if (l.brightness < 0 || l.brightness > 15) return fail("the brightness level is 0 to 15");
    if (!finite(l.stepHz) || l.stepHz < 0 || l.stepHz > 50.0)
        return fail("the frequency step is 0 to 50 Hz");
    if (l.stepBrightness < 0 || l.stepBrightness > 15)
        return fail("the brightness step is 0 to 15");
    if (l.stepPitch < 0 || l.stepPitch > 600) return fail("the pitch step is 0 to 600");
    return true;
}

std::vector<Warning> checkSession(const std::vector<SegmentRecord>& records,
                                  const CheckLimits& limits) {
    std::vector<Warning> out;
    // Each segment adds only its whole seconds, so a segment of 20.9 s adds 20; the total is
    // 64-bit.
    std::int64_t seconds = 0;
    // Zero means no regular record yet, since record numbers start at 1.
    int previous = 0;  // the last regular record before this one
    PlayedValues before;
    const int count = static_cast<int>(records.size());
    for (int n = 1; n <= count; ++n) {
        const SegmentRecord& r = records[n - 1];
        if (r.isRegular()) {
            const PlayedValues v = playedValues(r);
            if (v.lightActive) {
                flickerOf(n, "Channel 1", v.freq1, v.brite1, limits, out);
                if (v.dualLfo) flickerOf(n, "Channel 2", v.freq2, v.brite2, limits, out);
            }
            // Special records in between never update previous or before, so they are skipped in
            // the comparison.
            if (previous) abruptOf(n, previous, before, v, limits, out);
            // The device's word sums each segment's whole seconds.
            seconds += v.tenths / 10;
            previous = n;
            before = v;
        }
        // Runs for every record, regular or special, and after that record's flicker and abrupt
        // checks, which gives the per-record order flicker, abrupt, consistency.
        consistencyOf(records, n, out);
    }
    // Only a total strictly above the device maximum warns. hms is passed tenths here, hence
    // seconds times 10; with no records, count is 0 and the total stays 0.
    if (seconds > kMaxDeviceSeconds)
        out.push_back({count, Warning::Kind::Consistency,
                       "The session plays " + session::hms(seconds * 10) +
                           ", longer than the device can time (" +
                           session::hms(kMaxDeviceSeconds * 10) + ")"});
    return out;
}

// Keeps the order of the warnings list; returns an empty string when the segment has none.
std::string warningsTip(const std::vector<Warning>& warnings, int segment) {
    std::string tip;
    for (const Warning& w : warnings) {
        if (w.segment != segment) continue;
        if (!tip.empty()) tip += "\n";
        tip += w.text;
    }
    return tip;
}

// Files that load to nothing or have no records are skipped. Only sessions with at least one
// warning are listed, by file name without its directory.
std::vector<SessionWarnings> warnedSessions(const std::vector<std::filesystem::path>& sessions,
                                            const CheckLimits& limits) {
    std::vector<SessionWarnings> out;
    for (const auto& path : sessions) {
        auto records = session::loadRecords(path);
        if (!records || records->empty()) continue;
        const auto warnings = checkSession(*records, limits);
        if (!warnings.empty())
            out.push_back({path.filename().string(), static_cast<int>(warnings.size())});
    }
    return out;
}

platform::Message uploadWarningsQuestion(const std::vector<SessionWarnings>& warned) {
    platform::Message m;
    m.title = "Safety Checks";
    // The heading is singular for exactly one session and plural otherwise.
    m.lines.push_back(warned.size() == 1 ? "This session has warnings:"
                                         : "These sessions have warnings:");
    for (const SessionWarnings& w : warned)
        m.lines.push_back("  " + w.name + ": " + platform::countOf(w.count, "warning"));
    m.lines.push_back("");
    m.lines.push_back("Upload anyway?");
    m.buttons = platform::Buttons::YesNo;
    m.icon = platform::Icon::Exclamation;
    // No is the default answer, so dismissing the question by default does not upload.
    m.defaultAnswer = platform::Answer::No;
    return m;
}

bool confirmUploadWithWarnings(platform::Prompter& prompter,
                               const std::vector<SessionWarnings>& warned) {
    // With no warned sessions nothing is asked and the upload may go on.
    if (warned.empty()) return true;
    return prompter.show(uploadWarningsQuestion(warned)) == platform::Answer::Yes;
}

}  // namespace lumivex::editing
