#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/prompter.h"
#include "session/segment_record.h"

namespace lumivex::editing {

// The limits a person sets for the checks of a session before it is played.
// The flicker band defaults to 15-25 Hz, the rates photosensitivity guidance
// treats as the most provocative, at brightness 12 and above.
struct CheckLimits {
    double bandLowHz = 15.0;
    double bandHighHz = 25.0;
    int brightness = 12;
    double stepHz = 4.0;
    int stepBrightness = 6;
    int stepPitch = 200;
    bool operator==(const CheckLimits&) const = default;
};

// Whether the limits can be used: a band inside the frequency range with its
// low end at most its high end, a brightness 0..15, steps not negative and
// within the parameters' ranges. `why` names the first fault.
bool limitsValid(const CheckLimits& limits, std::string* why = nullptr);

struct Warning {
    enum class Kind { Flicker, Abrupt, Consistency };
    int segment = 1;  // record number, 1-based
    Kind kind = Kind::Consistency;
    std::string text;
    bool operator==(const Warning&) const = default;
};

// The longest session the device can time: its total-time word counts whole
// seconds in 16 bits.
inline constexpr std::int64_t kMaxDeviceSeconds = 0xFFFF;

// Every warning of a session, in record order (for one record: flicker, then
// abrupt changes, then consistency). Values are taken as the device plays
// them: the code-building rule is run on a copy of each regular record, so a
// file whose code bytes are stale is checked by its values.
//
// - Flicker: a channel whose light frequency lies in the band, or ramps
//   through it, while its brightness (ramping over the same time) is at or
//   above the level. Only where the light is active; Channel 2 only where
//   Dual LFOs is on (without it the channel plays no rate of its own).
// - Abrupt change: the finish values of a regular segment against the start
//   values of the next regular one, special segments between them skipped;
//   reported on the later segment.
// - Consistency: a Biofeedback record without its partner, a special segment
//   first, a session longer than the device can time (on the last record).
std::vector<Warning> checkSession(const std::vector<session::SegmentRecord>& records,
                                  const CheckLimits& limits);

// Warnings of one segment, joined one a line: the tool tip of its mark.
std::string warningsTip(const std::vector<Warning>& warnings, int segment);

// Before an album upload: the sessions listed that have warnings, with their
// counts. A file that cannot be read is left to the upload's own checks.
struct SessionWarnings {
    std::string name;  // the file name
    int count = 0;
    bool operator==(const SessionWarnings&) const = default;
};
std::vector<SessionWarnings> warnedSessions(const std::vector<std::filesystem::path>& sessions,
                                            const CheckLimits& limits);
// The question put before the upload of sessions with warnings; No is its
// default, as the upload would play them to a person.
platform::Message uploadWarningsQuestion(const std::vector<SessionWarnings>& warned);
// True when the upload may go on: no session has warnings, or the person
// answered Yes.
bool confirmUploadWithWarnings(platform::Prompter& prompter,
                               const std::vector<SessionWarnings>& warned);

}  // namespace lumivex::editing
