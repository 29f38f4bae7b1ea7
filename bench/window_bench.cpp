// What a user feels in the windows: a slider of the Wave Table Generator
// dragged one step (the table generated again, the graph and the listing
// drawn), and one step of the session editor's slider (stored, shown in the
// table). Run with QT_QPA_PLATFORM=offscreen when there is no display.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>

#include "app_context.h"
#include "editor_panel.h"
#include "main_window.h"
#include "panels.h"
#include "platform/prompter.h"
#include "session/startup.h"
#include "session_grid.h"
#include "wave_graph.h"
#include "wave_table_window.h"

using namespace lumivex;

namespace {

class QuietPrompter : public platform::Prompter {
  public:
    platform::Answer show(const platform::Message& m) override {
        return platform::safeAnswer(m.buttons);
    }
};

class NoChooser : public platform::FileChooser {
  public:
    platform::ChooserResult run(const platform::ChooserSetup&,
                                const platform::ChooserAction&) override {
        return {};
    }
};

void WaveSliderStepRedrawn(benchmark::State& state) {
    QTemporaryDir dir;
    QuietPrompter prompter;
    NoChooser chooser;
    ui::WaveTableWindow window(prompter, chooser, platform::AppFolder(dir.path().toStdString()));
    window.resize(900, 700);
    window.show();
    QApplication::processEvents();
    QSlider* amp = window.amplitudeSlider(1);
    int v = 0;
    for (auto _ : state) {
        v = v + 1 > amp->maximum() ? amp->minimum() : v + 1;
        amp->setValue(v);
        window.graph()->repaint();  // drawn now, not at the next event loop turn
    }
    state.counters["generations"] = window.generations();
}
BENCHMARK(WaveSliderStepRedrawn)->Unit(benchmark::kMicrosecond);

void EditorSliderStepStoredAndShown(benchmark::State& state) {
    QTemporaryDir dir;
    QuietPrompter prompter;
    ui::AppContext app(platform::AppFolder(dir.path().toStdString()));
    app.prompterOverride = &prompter;
    app.settings =
        session::startUp(app.folder, prompter, {"DejaVu Sans", 10, false, false, 0}, false)
            .settings;
    ui::MainWindow window(app);
    window.show();
    window.toolbarClick(9, 1);
    window.openNewPanel()->numberBox()->setText("100");
    window.openNewPanel()->okay()->click();
    window.editorPanel()->paramLabel(1)->clicked(Qt::LeftButton);
    QSlider* slider = window.editorPanel()->slider();
    int v = slider->minimum();
    for (auto _ : state) {
        v = v + 1 > slider->maximum() ? slider->minimum() : v + 1;
        slider->setValue(v);
        window.grid()->repaint();
    }
}
BENCHMARK(EditorSliderStepStoredAndShown)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
