#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/prompter.h"

namespace lumivex::sound {

// A sound table is one cycle of a waveform sampled at 256 points, one byte
// per point, built from four components at fixed multiples of the root.
inline constexpr int kComponents = 4;
inline constexpr int kTablePoints = 256;
inline constexpr std::array<double, kComponents> kRatios = {1.0, 1.25, 1.5, 2.0};

inline constexpr int kMaxAmplitude = 100;  // amplitude slider range 0..100
inline constexpr int kPhaseSteps = 256;    // phase slider 0..255, 256ths of a cycle

// The amplification factor is held within these bounds whatever is typed, so
// the search for a factor that fits the byte range always ends quickly.
inline constexpr double kMinFactor = 0.1;
inline constexpr double kMaxFactor = 4.0;
// "Number of root cycles" below 1 has no table; above this the old program's
// 16-bit integer overflowed.
inline constexpr int kMinCycles = 1;
inline constexpr int kMaxCycles = 32767;

// Codes as stored in the sound table file.
enum class WaveShape : std::uint8_t { Sine = 0, Triangle = 1, Square = 2, Sawtooth = 3 };

struct WaveComponent {
    int amplitude = 100;  // slider value 0..100; factor = value / 100
    int phase = 0;        // slider value 0..255
    WaveShape shape = WaveShape::Sine;
    bool operator==(const WaveComponent&) const = default;
};

// What the generator reads from the window: the components, and the numbers
// of the "Number of root cycles" and "Amplification Factor" boxes.
struct WaveSettings {
    std::array<WaveComponent, kComponents> components{};
    double cycles = 4.0;
    double factor = 1.0;
};

using WaveTable = std::array<std::int16_t, kTablePoints>;

// The outcome of one generation: the final table and what the boxes show.
struct Generation {
    WaveTable table{};
    int maxValue = 0;     // "Max table value"
    int minValue = 0;     // "Min table value"
    double factor = 1.0;  // "Amplification Factor" as left by the search
    int offset = 0;       // "Offset value"
    int cycles = 4;       // the whole number of root cycles used
    int passes = 0;       // passes over the 256 points it took
};

// Builds the table; all amplitudes at zero gives the message instead.
std::variant<Generation, platform::Message> generate(const WaveSettings& settings);

// One pass over the 256 points with a given factor and offset, without the
// range check: the values the generation starts from.
std::array<int, kTablePoints> passValues(const WaveSettings& settings, int cycles, double factor,
                                         int offset);

// The whole number of cycles and the factor the generation works with.
int effectiveCycles(double typed);
double effectiveFactor(double typed);

// The shape's value over one cycle, x in [0, 2*pi).
double shapeValue(WaveShape shape, double x);

platform::Message allAmplitudesZeroMessage();
// Whether every component is silent: then no table is made, and none may be
// saved or sent in its name.
bool allAmplitudesZero(const WaveSettings& settings);

// The factor as the box shows it (".6", "2.2").
std::string factorText(double factor);

std::string_view shapeName(WaveShape shape);  // "sine", "triangle", "square", "sawtooth"
std::optional<WaveShape> shapeFromName(std::string_view name);
std::string shapePicture(WaveShape shape);  // "sine.bmp" ... in the program folder
// A stored code above 3 is taken as a sine.
WaveShape shapeFromCode(int code);

}  // namespace lumivex::sound
