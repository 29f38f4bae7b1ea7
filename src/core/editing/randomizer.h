#pragma once

#include <cstdint>

#include "editing/random_prefs.h"
#include "session/segment_record.h"
#include "session/segment_table.h"

namespace lumivex::editing {

// Uniform numbers in [0, 1) from a fixed starting state. It is never seeded
// from the clock, so every run of the program draws the same sequence from
// its start, and integer arithmetic alone makes it give the same values on
// every compiler and platform (SplitMix64, top 53 bits).
class RandomGenerator {
  public:
    static constexpr std::uint64_t kStartState = 0x4C756D6976657800ULL;  // "Lumivex\0"
    explicit RandomGenerator(std::uint64_t state = kStartState) : state_(state) {}
    std::uint64_t nextBits();
    double next();
    std::uint64_t state() const { return state_; }

  private:
    std::uint64_t state_;
};

// The one generator of the program: every randomizing command draws from it.
RandomGenerator& programGenerator();

// Draws the values of one regular record from the preferences: the enabled
// value pairs in file order (two draws each: start, then finish), then the
// time when its mark allows. Limits outside the editor's ranges (a hand-made
// preferences file) are brought into them first, so no value the editor
// could not show is ever stored.
void randomizeValues(session::SegmentRecord& record, const RandomPrefs& prefs,
                     RandomGenerator& gen);

struct RandomizeResult {
    int randomized = 0;  // regular records drawn and written
    int skipped = 0;     // special records left as they were
    bool ok = true;      // false when a record could not be read or written
};

// Randomize Selected Segments over records first..last of the open session
// (kept inside 1..count): each regular record gets new values, is prepared
// for storage and written back; special records are left untouched. The
// session is marked changed.
RandomizeResult randomizeSelected(session::SegmentTable& table, int first, int last,
                                  const RandomPrefs& prefs, RandomGenerator& gen);

}  // namespace lumivex::editing
