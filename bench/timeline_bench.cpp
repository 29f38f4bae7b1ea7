// The timeline as a user feels it: a full repaint of a 500-segment session
// (aim: under 8 ms), and one step of a drag (the editor's store into the
// session file, the view updated and repainted; aim: under 16 ms). Run with
// QT_QPA_PLATFORM=offscreen when there is no display.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include "editing/parameters.h"
#include "editing/safety_checks.h"
#include "editing/timeline_model.h"
#include "session/segment_code.h"
#include "session/segment_table.h"
#include "session/session_file.h"
#include "timeline_view.h"

using namespace lumivex;
using session::SegmentRecord;

namespace {

// 500 records: regular segments with varied ramps, a Supplemental Command
// segment every 25 and a Biofeedback pair every 60.
std::vector<SegmentRecord> session500() {
    std::vector<SegmentRecord> records;
    for (int n = 1; records.size() < 500; ++n) {
        SegmentRecord r = session::defaultRecord();
        if (n % 25 == 0 || n % 60 == 0) {
            r.Codes.fill(0);
            r.Codes[9] = n % 25 == 0 ? 0x60 : 0x20;
            records.push_back(r);
            if (n % 25 != 0 && records.size() < 499) {
                r.Codes[9] = 0x40;
                records.push_back(r);
            }
            continue;
        }
        r.StartFreq1 = float(5 + n % 40);
        r.FinFreq1 = float(5 + (n * 7) % 40);
        r.StartFreq2 = float(2 + n % 13);
        r.FinFreq2 = float(2 + (n * 3) % 13);
        r.StartBrite1 = std::uint8_t(n % 16);
        r.FinBrite1 = std::uint8_t((n * 5) % 16);
        r.StartPitch = std::int16_t(40 + (n * 10) % 560);
        r.FinPitch = std::int16_t(40 + (n * 30) % 560);
        r.setSegTime(n % 3 ? "0:20.0" : "1:30.0");
        if (n % 4 == 0) r.Codes[9] &= 0xFE;  // Dual LFOs off: Channel 2 dimmed
        session::applyCode(r);
        records.push_back(r);
    }
    records.back() = session::defaultRecord();  // a regular segment ends the session
    return records;
}

void BM_TimelineFullRepaint(benchmark::State& state) {
    const auto records = session500();
    ui::TimelineView view;
    view.resize(1600, 420);
    view.setSession(records);
    view.setWarnings(editing::checkSession(records, editing::CheckLimits{}));
    view.setCurrent(250);
    view.setMarks(240, 260);
    view.show();
    QApplication::processEvents();
    for (auto _ : state)
        view.repaint();
    state.counters["segments"] = double(records.size());
}
BENCHMARK(BM_TimelineFullRepaint)->Unit(benchmark::kMillisecond);

void BM_TimelineDragStep(benchmark::State& state) {
    QTemporaryDir dir;
    const std::filesystem::path path = dir.filePath("Bench.LX2").toStdString();
    session::saveRecords(path, session500());
    session::SegmentTable table;
    table.open(path);
    ui::TimelineView view;
    view.resize(1600, 420);
    view.setSession(*table.readAll());
    view.show();
    QApplication::processEvents();
    const int segment = 101;
    int value = 100;
    for (auto _ : state) {
        value = value == 100 ? 200 : 100;
        auto stored = editing::storeByEditor(*table.read(segment), editing::kStartFreq1, value,
                                             table.count());
        table.store(segment, *stored);
        view.updateSegment(segment, *stored);
        view.repaint();
    }
}
BENCHMARK(BM_TimelineDragStep)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
