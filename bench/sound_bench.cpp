// One wave table generation: the defaults, and settings that make the factor
// search take its longest road.
#include <benchmark/benchmark.h>

#include "sound/wave_table.h"

namespace {
using namespace lumivex::sound;

void runGeneration(benchmark::State& state, const WaveSettings& settings) {
    int passes = 0;
    for (auto _ : state) {
        auto g = generate(settings);
        passes = std::get<Generation>(g).passes;
        benchmark::DoNotOptimize(g);
    }
    state.counters["passes"] = passes;
}

void BM_GenerateDefaults(benchmark::State& state) {
    runGeneration(state, WaveSettings{});
}
BENCHMARK(BM_GenerateDefaults)->Unit(benchmark::kMicrosecond);

// Four full squares from the top factor: the factor comes down step by step.
void BM_GenerateSquaresFromTopFactor(benchmark::State& state) {
    WaveSettings s;
    for (auto& c : s.components)
        c.shape = WaveShape::Square;
    s.factor = 1e9;  // typed far out of range; held at 4
    runGeneration(state, s);
}
BENCHMARK(BM_GenerateSquaresFromTopFactor)->Unit(benchmark::kMicrosecond);

// The longest search found over many random settings: up from the smallest
// factor, then back down.
void BM_GenerateLongestSearch(benchmark::State& state) {
    WaveSettings s;
    s.components = {WaveComponent{73, 35, WaveShape::Square},
                    {92, 129, WaveShape::Sawtooth},
                    {100, 45, WaveShape::Triangle},
                    {91, 48, WaveShape::Sine}};
    s.cycles = 256;
    s.factor = 0.1;
    runGeneration(state, s);
}
BENCHMARK(BM_GenerateLongestSearch)->Unit(benchmark::kMicrosecond);

}  // namespace
