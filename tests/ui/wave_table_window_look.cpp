// Shows the Wave Table Generator in its states and saves a picture of each, for
// looking at it as a user would (for example under Xvfb at several scale
// factors): wave_table_window_look OUTPUT_FOLDER
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QScreen>
#include <QSlider>
#include <QTest>
#include <cstdio>

#include "wave_graph.h"

#include "click_label.h"
#include "fake_file_chooser.h"
#include "test_support.h"
#include "wave_table_window.h"

using namespace lumivex;

namespace {
// Waits 200 ms so queued paints finish before grabbing. It then writes the widget's own picture as
// NAME.png and, when the window has a screen, the whole screen (window id 0) as NAME_screen.png,
// so scaling and window decoration can be checked too.
void save(QWidget& window, const QString& folder, const QString& name) {
    QTest::qWait(200);
    window.grab().save(QDir(folder).filePath(name + ".png"));
    if (QScreen* s = window.screen())
        s->grabWindow(0).save(QDir(folder).filePath(name + "_screen.png"));
}
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Pictures go to the first argument, or to the working directory when none is given.
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    testing::TempDir dir;
    testing::ScriptedPrompter prompter;
    testing::FakeFileChooser chooser;
    // The sender reports success for any packet list, so Send needs no real link.
    ui::WaveTableWindow w(prompter, chooser, platform::AppFolder(dir.path()),
                          [](const std::vector<sound::UploadPacket>&) { return true; });
    w.setEngineeringMode(true);
    w.show();
    // Exits with 1 when the window is never exposed (for example, with no display), since every
    // picture would be empty.
    if (!QTest::qWaitForWindowExposed(&w)) return 1;
    save(w, folder, "wave_default");

    // Non-default amplitude and phase values, so the first changed picture differs from the
    // default one.
    w.amplitudeSlider(1)->setValue(40);
    w.phaseSlider(2)->setValue(64);
    // Picture 3 opens the shape chooser, choice 2 sets its shape, and picture 1 opens the chooser
    // again so it is visible in the saved picture; choice 1 closes it afterwards.
    QTest::mouseClick(w.picture(3), Qt::LeftButton);
    QTest::mouseClick(w.shapeChoice(2), Qt::LeftButton);
    QTest::mouseClick(w.picture(1), Qt::LeftButton);
    save(w, folder, "wave_shape_choice");
    QTest::mouseClick(w.shapeChoice(1), Qt::LeftButton);

    // How long one slider step takes from the value to the graph on the screen.
    QElapsedTimer clock;
    clock.start();
    int steps = 0;
    // Steps from 100 down to 1, so steps ends at 100 and is the divisor for all four timings
    // below.
    for (int v = 100; v >= 1; --v, ++steps) {
        w.amplitudeSlider(0)->setValue(v);
        w.graph()->repaint();
    }
    // nsecsElapsed()/1000 gives microseconds, and dividing by steps gives the time per step:
    // 250000000 ns over 100 steps prints 2500 us.
    std::printf("slider step with redraw: %.0f us\n", clock.nsecsElapsed() / 1000.0 / steps);
    clock.restart();
    for (int v = 100; v >= 1; --v)
        w.amplitudeSlider(0)->setValue(v);
    std::printf("slider step without redraw: %.0f us\n", clock.nsecsElapsed() / 1000.0 / steps);
    clock.restart();
    for (int k = 0; k < steps; ++k)
        w.graph()->repaint();
    std::printf("graph redraw alone: %.0f us\n", clock.nsecsElapsed() / 1000.0 / steps);
    // The image is sized in device pixels, so a 400x200 graph at ratio 2 needs 800x400. Tagging it
    // with the same ratio lets render() paint in logical coordinates.
    QImage offscreen(w.graph()->size() * w.devicePixelRatio(), QImage::Format_ARGB32_Premultiplied);
    offscreen.setDevicePixelRatio(w.devicePixelRatio());
    clock.restart();
    for (int k = 0; k < steps; ++k)
        w.graph()->render(&offscreen);
    std::printf("graph painting without the screen: %.0f us\n",
                clock.nsecsElapsed() / 1000.0 / steps);
    // Restores the default amplitude so the last picture shows the usual table.
    w.amplitudeSlider(0)->setValue(100);

    // Switches to the listing and runs the Cancel/Include action while engineering mode is still
    // on, then saves the final picture.
    w.toggleView();
    w.cancelOrInclude();
    save(w, folder, "wave_listing_include");
    return 0;
}
