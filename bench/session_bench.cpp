// Opening and saving a full session, and one editor store.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "editing/segment_editor.h"
#include "platform/files.h"
#include "session/new_session.h"
#include "session/segment_table.h"

namespace {
namespace fs = std::filesystem;
using namespace lumivex;

fs::path sessionOf(int segments) {
    fs::path path = fs::temp_directory_path() / ("lumivex-bench-" + std::to_string(segments) + ".LX2");
    session::writeNewSession(path, session::defaultRecord(), segments);
    return path;
}

// Open: check the length, count, prepare every record and write them back.
void BM_OpenSession(benchmark::State& state) {
    fs::path path = sessionOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        session::SegmentTable table;
        table.open(path);
        session::PrepareContext ctx;
        ctx.softStartRequest = true;
        table.prepareAll(ctx);
        benchmark::DoNotOptimize(table.count());
    }
    fs::remove(path);
}
BENCHMARK(BM_OpenSession)->Arg(500)->Unit(benchmark::kMillisecond);

// Save: prepare and write back every record, close, refresh the backup, reopen.
void BM_SaveSession(benchmark::State& state) {
    fs::path path = sessionOf(static_cast<int>(state.range(0)));
    fs::path backup = path;
    backup += ".bak";
    session::SegmentTable table;
    table.open(path);
    for (auto _ : state) {
        session::PrepareContext ctx;
        ctx.softStartRequest = true;
        table.prepareAll(ctx);
        table.close();
        platform::copyAtomically(path, backup);
        table.open(path);
    }
    fs::remove(path);
    fs::remove(backup);
}
BENCHMARK(BM_SaveSession)->Arg(500)->Unit(benchmark::kMillisecond);

// One slider move: label text, store of the editor, compare and write.
void BM_EditorStore(benchmark::State& state) {
    fs::path path = sessionOf(500);
    session::SegmentTable table;
    table.open(path);
    editing::SegmentEditor editor;
    editor.load(*table.read(250));
    editor.select(editing::kStartFreq1);
    int value = 5;
    for (auto _ : state) {
        value = value >= 500 ? 5 : value + 1;
        editor.sliderMoved(value);
        table.store(250, editor.store(table.count()));
    }
    fs::remove(path);
}
BENCHMARK(BM_EditorStore)->Unit(benchmark::kMicrosecond);

}  // namespace
