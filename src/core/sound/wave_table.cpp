#include "sound/wave_table.h"

#include <algorithm>
#include <cmath>

#include "platform/numtext.h"

namespace lumivex::sound {
namespace {

// The constants the device's tables were always built with; kept as they were
// so that tables come out byte for byte the same.
constexpr double kTwoPi = 6.283185307;
constexpr double kTwoPiBy256 = 0.024543692609375;
constexpr double kPi = 3.141592654;
constexpr double kFactorStep = 0.1;
// Far beyond what the search ever needs; it only makes the end certain.
constexpr int kPassLimit = 2000;

double floorOf(double v) {
    return std::floor(v);
}
double roundEven(double v) {
    return platform::roundHalfEven(v);
}

// The mixed, negated and averaged components at each point: the part of a
// point's value that does not depend on the factor or the offset.
std::array<double, kTablePoints> mixedComponents(const WaveSettings& settings, int cycles) {
    std::array<double, kTablePoints> mix{};
    for (int s = 0; s < kTablePoints; ++s) {
        double sum = 0;
        for (int i = 0; i < kComponents; ++i) {
            const WaveComponent& c = settings.components[i];
            double a = std::clamp(c.amplitude, 0, kMaxAmplitude) / 100.0;
            double f = kRatios[i];
            double p = c.phase / f / cycles;
            double x = (s + p) * f * kTwoPiBy256 * cycles;
            x = x - floorOf(x / kTwoPi) * kTwoPi;
            sum += a * shapeValue(c.shape, x);
        }
        mix[s] = -(sum / 4);
    }
    return mix;
}

int pointValue(double mixed, double factor, int offset) {
    // Bounded before the conversion so no factor handed in can overflow it.
    double v = std::clamp(floorOf(mixed * factor * 128 + 128), -1e6, 1e6);
    return static_cast<int>(v) + offset;
}

}  // namespace

bool allAmplitudesZero(const WaveSettings& settings) {
    return std::all_of(settings.components.begin(), settings.components.end(),
                       [](const WaveComponent& c) { return c.amplitude <= 0; });
}

namespace {

// The running state of one generation.
struct Search {
    const std::array<double, kTablePoints>& mix;
    double factor;
    int offset = 0;
    bool reduced = false;  // the factor was lowered in this generation
    bool mayRaise = true;  // false once the factor has been raised to its top
    int passes = 0;
    WaveTable table{};
    int maxValue = 0, minValue = 0;

    // Fills the table; false at the first point outside the byte range.
    bool pass() {
        ++passes;
        maxValue = -1, minValue = 256;
        for (int s = 0; s < kTablePoints; ++s) {
            int v = pointValue(mix[s], factor, offset);
            if (v < 0 || v > 255) return false;
            table[s] = static_cast<std::int16_t>(v);
            maxValue = std::max(maxValue, v);
            minValue = std::min(minValue, v);
        }
        return true;
    }

    void reduce() {
        reduced = true;
        if (factor > kMinFactor + 1e-9) {
            factor = std::max(factor - kFactorStep, kMinFactor);
        } else {
            // Only an offset carried over from a larger factor can push the
            // smallest factor out of range; without it every value fits.
            offset = 0;
        }
    }

    // The raise of the factor towards a full byte range; false when the
    // table is final.
    bool raise() {
        if (reduced || !mayRaise || maxValue - minValue >= 255) return false;
        // A flat table gives no measure of how far to raise.
        if (maxValue == minValue) return false;
        double target = 255.0 / (maxValue - minValue) * factor;
        if (std::fabs(target - factor) < kFactorStep) {
            factor = factor + kFactorStep;
        } else {
            factor = floorOf(target * 10) / 5;
        }
        if (factor >= kMaxFactor) {
            factor = kMaxFactor;
            mayRaise = false;
        }
        return true;
    }

    // Clamps whatever is left into the byte range; never reached in practice.
    void settle() {
        maxValue = -1, minValue = 256;
        for (int s = 0; s < kTablePoints; ++s) {
            int v = std::clamp(pointValue(mix[s], factor, offset), 0, 255);
            table[s] = static_cast<std::int16_t>(v);
            maxValue = std::max(maxValue, v);
            minValue = std::min(minValue, v);
        }
    }
};

}  // namespace

double shapeValue(WaveShape shape, double x) {
    switch (shape) {
        case WaveShape::Sine:
            return std::sin(x);
        case WaveShape::Triangle:
            if (x <= kPi / 2) return 2 * x / kPi;
            if (x <= 3 * kPi / 2) return 2 - 2 * x / kPi;
            return 2 * x / kPi - 4;
        case WaveShape::Square:
            return x < kPi ? 1.0 : -1.0;
        case WaveShape::Sawtooth:
            return 1 - x / kPi;
    }
    return std::sin(x);
}

int effectiveCycles(double typed) {
    double c = roundEven(typed);
    if (!(c >= kMinCycles)) return kMinCycles;
    if (c > kMaxCycles) return kMaxCycles;
    return static_cast<int>(c);
}

double effectiveFactor(double typed) {
    if (std::isnan(typed)) return 1.0;
    return std::clamp(typed, kMinFactor, kMaxFactor);
}

std::array<int, kTablePoints> passValues(const WaveSettings& settings, int cycles, double factor,
                                         int offset) {
    auto mix = mixedComponents(settings, std::clamp(cycles, kMinCycles, kMaxCycles));
    std::array<int, kTablePoints> out{};
    for (int s = 0; s < kTablePoints; ++s)
        out[s] = pointValue(mix[s], factor, offset);
    return out;
}

std::variant<Generation, platform::Message> generate(const WaveSettings& settings) {
    if (allAmplitudesZero(settings)) return allAmplitudesZeroMessage();
    const int cycles = effectiveCycles(settings.cycles);
    // The waveform does not depend on the factor or the offset, so it is
    // mixed once and each pass only scales it.
    const auto mix = mixedComponents(settings, cycles);
    Search search{mix, effectiveFactor(settings.factor)};
    for (;;) {
        if (search.passes >= kPassLimit) {
            search.settle();
            break;
        }
        if (!search.pass()) {
            search.reduce();
            continue;
        }
        double middle = (search.maxValue + search.minValue) / 2.0;
        int newOffset =
            static_cast<int>(roundEven((search.offset + roundEven(128 - middle)) / 2.0));
        bool moved = std::abs(newOffset - search.offset) > 2;
        search.offset = newOffset;
        if (moved) continue;
        if (!search.raise()) break;
    }
    Generation g;
    g.table = search.table;
    g.maxValue = search.maxValue;
    g.minValue = search.minValue;
    g.factor = search.factor;
    g.offset = search.offset;
    g.cycles = cycles;
    g.passes = search.passes;
    return g;
}

platform::Message allAmplitudesZeroMessage() {
    return {
        "", {"All Amplitude values are set to zero"}, platform::Buttons::Ok, platform::Icon::None};
}

std::string factorText(double factor) {
    // The factor moves in tenths; more digits would show only the noise of
    // adding and taking away 0.1.
    return platform::numberText(factor, 7);
}

std::string_view shapeName(WaveShape shape) {
    switch (shape) {
        case WaveShape::Sine:
            return "sine";
        case WaveShape::Triangle:
            return "triangle";
        case WaveShape::Square:
            return "square";
        case WaveShape::Sawtooth:
            return "sawtooth";
    }
    return "sine";
}

std::optional<WaveShape> shapeFromName(std::string_view name) {
    for (int code = 0; code < 4; ++code) {
        auto shape = static_cast<WaveShape>(code);
        if (platform::iequals(name, shapeName(shape))) return shape;
    }
    return std::nullopt;
}

std::string shapePicture(WaveShape shape) {
    return std::string(shapeName(shape)) + ".bmp";
}

WaveShape shapeFromCode(int code) {
    return code >= 0 && code <= 3 ? static_cast<WaveShape>(code) : WaveShape::Sine;
}

}  // namespace lumivex::sound
