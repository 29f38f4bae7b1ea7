/*
 * Fills regular segment records with values drawn between the limits of the random preferences,
 * using a generator with a fixed start. randomizeSelected walks a range of records and passes each
 * regular one to randomizeValues, then prepares it and writes it back. randomizeValues clamps each
 * enabled limit pair into the editor's range, draws a start and a finish, and rounds them to the
 * record's storage form. The draw order is fixed, so the same generator state and preferences give
 * the same records.
 */
#include "editing/randomizer.h"

#include <algorithm>
#include <cmath>

#include "platform/numtext.h"
#include "session/prepare.h"
#include "session/time_value.h"

namespace lumivex::editing {
namespace {
using session::SegmentRecord;

struct Range {
    double lo;
    double hi;
};
// The editor's ranges of the values a random segment may take.
constexpr Range kFreqRange{0.5, 50.0};
constexpr Range kBriteRange{0.0, 15.0};
constexpr Range kPitchRange{40.0, 600.0};
constexpr Range kTimeRange{session::kMinTenths, session::kMaxTenths};

// std::clamp passes NaN through, so a NaN limit is mapped to the low bound first.
double inRange(double v, Range r) {
    if (std::isnan(v)) return r.lo;
    return std::clamp(v, r.lo, r.hi);
}

// min + r * (max - min) as one fused operation, so that no compiler's choice
// of contracting it changes the stored values from one platform to another.
double draw(double min, double max, RandomGenerator& gen) {
    // A minimum above the maximum is not swapped; the drawn value then falls between the two
    // limits from the other side.
    return std::fma(gen.next(), max - min, min);
}

float tenthOfHertz(double v) {
    // Truncates toward zero to a tenth of a hertz, so 12.37 becomes 12.3.
    return static_cast<float>(std::trunc(v * 10.0) / 10.0);
}
std::uint8_t brightness(double v) {
    // Adds 0.5 and truncates, so 7.5 becomes 8 and 7.49 becomes 7.
    return static_cast<std::uint8_t>(std::trunc(v + 0.5));
}
std::int16_t pitch(double v) {
    // Adds 5, rounds, then drops the last digit. For example, 347.2 gives 352, which becomes 350,
    // and 344.4 gives 349, which becomes 340.
    return static_cast<std::int16_t>(platform::roundHalfEvenToInt(v + 5.0) / 10 * 10);
}

// Every pair other than the four listed, pitch included, falls to the pitch range.
Range pairRange(int pair) {
    switch (pair) {
        case kPairFreq1:
        case kPairFreq2:
            return kFreqRange;
        case kPairBrite1:
        case kPairBrite2:
            return kBriteRange;
        default:
            return kPitchRange;
    }
}

void storePair(SegmentRecord& r, int pair, double start, double finish) {
    switch (pair) {
        case kPairFreq1:
            r.StartFreq1 = tenthOfHertz(start);
            r.FinFreq1 = tenthOfHertz(finish);
            break;
        case kPairBrite1:
            r.StartBrite1 = brightness(start);
            r.FinBrite1 = brightness(finish);
            break;
        case kPairFreq2:
            r.StartFreq2 = tenthOfHertz(start);
            r.FinFreq2 = tenthOfHertz(finish);
            break;
        case kPairBrite2:
            r.StartBrite2 = brightness(start);
            r.FinBrite2 = brightness(finish);
            break;
        default:
            r.StartPitch = pitch(start);
            r.FinPitch = pitch(finish);
            break;
    }
}

}  // namespace

std::uint64_t RandomGenerator::nextBits() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

double RandomGenerator::next() {
    // The top 53 bits scaled by 2^-53 give a double in [0, 1), each value exactly representable.
    return static_cast<double>(nextBits() >> 11) * 0x1.0p-53;
}

RandomGenerator& programGenerator() {
    // A function-local static, so every caller shares one state for the whole run.
    static RandomGenerator generator;
    return generator;
}

void randomizeValues(SegmentRecord& r, const RandomPrefs& prefs, RandomGenerator& gen) {
    for (int pair = 0; pair < kPairCount; ++pair) {
        const ValuePair& p = prefs.pairs[pair];
        // A disabled pair consumes no draws, so the pairs after it take earlier numbers of the
        // sequence.
        if (!p.enabled()) continue;
        const Range range = pairRange(pair);
        const double max = inRange(p.max, range);
        const double min = inRange(p.min, range);
        const double start = draw(min, max, gen);
        const double finish = draw(min, max, gen);
        storePair(r, pair, start, finish);
    }
    // Time is drawn last, after every enabled pair.
    if (!prefs.timeEnabled()) return;
    const double max = inRange(session::textToTenths(prefsTextString(prefs.timeMax)), kTimeRange);
    const double min = inRange(session::textToTenths(prefsTextString(prefs.timeMin)), kTimeRange);
    // The drawn tenths are rounded half-even to an integer and stored through their text form.
    const auto tenths = static_cast<int>(platform::roundHalfEvenToInt(draw(min, max, gen)));
    r.setSegTime(session::tenthsToText(tenths));
}

RandomizeResult randomizeSelected(session::SegmentTable& table, int first, int last,
                                  const RandomPrefs& prefs, RandomGenerator& gen) {
    RandomizeResult result;
    // The range is kept inside 1..count. If first ends up above last, nothing is read, but the
    // table is still marked dirty.
    first = std::max(first, 1);
    last = std::min(last, table.count());
    session::PrepareContext ctx;
    ctx.count = table.count();
    for (int n = first; n <= last; ++n) {
        auto record = table.read(n);
        // An unreadable record marks the result as failed, and the loop goes on to the next
        // record.
        if (!record) {
            result.ok = false;
            continue;
        }
        if (!record->isRegular()) {
            ++result.skipped;
            continue;
        }
        randomizeValues(*record, prefs, gen);
        // Prepares the record using its position and the table's record count before it is written
        // back.
        session::prepareRecord(*record, n, ctx);
        if (table.write(n, *record)) {
            ++result.randomized;
        } else {
            result.ok = false;
        }
    }
    // The table is marked dirty even when no record was written.
    table.markDirty();
    return result;
}

}  // namespace lumivex::editing
