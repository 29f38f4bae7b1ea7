// Opening and saving a full session, and one editor store.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "editing/global_edit.h"
#include "editing/segment_editor.h"
#include "platform/files.h"
#include "session/history.h"
#include "session/new_session.h"
#include "session/segment_table.h"

namespace {
namespace fs = std::filesystem;
using namespace lumivex;

fs::path sessionOf(int segments) {
    fs::path path =
        fs::temp_directory_path() / ("lumivex-bench-" + std::to_string(segments) + ".LX2");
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

// A change of every record of a 500-segment session put in place whole: the
// new version written beside the file, synced, claimed and renamed over it.
void BM_ReplaceWholeSession(benchmark::State& state) {
    fs::path path = sessionOf(500);
    session::SegmentTable table;
    table.setLocking(true, 0);
    table.open(path);
    auto records = *table.readAll();
    for (auto _ : state) {
        records[0].StartPitch = static_cast<std::int16_t>(records[0].StartPitch ^ 1);
        benchmark::DoNotOptimize(table.replaceAll(records));
    }
    fs::remove(path);
}
BENCHMARK(BM_ReplaceWholeSession)->Unit(benchmark::kMillisecond)->UseRealTime();

// One step of a global edit in the window (a slider move over the whole
// session): every regular record prepared and written back in place.
void BM_GlobalEditStep(benchmark::State& state) {
    fs::path path = sessionOf(500);
    session::SegmentTable table;
    table.setLocking(true, 0);
    table.open(path);
    table.setMarks(1, 500);
    int value = 100;
    for (auto _ : state) {
        value = value >= 900 ? 100 : value + 1;
        benchmark::DoNotOptimize(
            editing::applyValueOverRange(table, editing::kFinPitch, std::to_string(value)));
    }
    fs::remove(path);
}
BENCHMARK(BM_GlobalEditStep)->Unit(benchmark::kMillisecond)->UseRealTime();

// Undo and redo of one step on a 500-segment session, arg 0: a slider store
// (the record changed in place), arg 1: an inserted segment (the table put in
// place whole, synced). Each iteration is one undo and one redo.
void BM_UndoRedo(benchmark::State& state) {
    fs::path path = sessionOf(500);
    session::SegmentTable table;
    table.setLocking(true, 0);
    table.open(path);
    session::History history;
    history.reset(table);
    auto records = *table.readAll();
    if (state.range(0) == 0) {
        records[249].StartPitch = 321;
        table.write(250, records[249]);
    } else {
        records.insert(records.begin() + 250, records[249]);
        table.replaceAll(records);
    }
    history.checkpoint(table, "Step");
    for (auto _ : state) {
        benchmark::DoNotOptimize(history.undo(table));
        benchmark::DoNotOptimize(history.redo(table));
    }
    fs::remove(path);
}
BENCHMARK(BM_UndoRedo)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The memory of 1000 steps on a 500-segment session, each a slider store on
// one segment and every tenth a global value over the whole session.
void BM_HistoryMemory(benchmark::State& state) {
    fs::path path = sessionOf(500);
    session::SegmentTable table;
    table.open(path);
    table.setMarks(1, 500);
    for (auto _ : state) {
        session::History history;
        history.reset(table);
        editing::SegmentEditor editor;
        for (int step = 0; step < 1000; ++step) {
            if (step % 10 == 9) {
                editing::applyValueOverRange(table, editing::kFinPitch,
                                             std::to_string(100 + step % 500));
            } else {
                auto r = *table.read(1 + step % 500);
                r.StartPitch = static_cast<std::int16_t>(100 + step % 400);
                table.store(1 + step % 500, r);
            }
            history.checkpoint(table, "Step");
        }
        state.counters["MB"] = static_cast<double>(history.memoryBytes()) / 1e6;
        state.counters["steps"] = static_cast<double>(history.stepCount());
    }
    fs::remove(path);
}
BENCHMARK(BM_HistoryMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
