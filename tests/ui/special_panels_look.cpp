// Shows the Biofeedback and Supplemental panels in their busiest states and
// saves a picture of each, for looking at them as a user would (for example
// under Xvfb at several scale factors): special_panels_look OUTPUT_FOLDER
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTest>
#include <QVBoxLayout>

#include "bf_panel.h"
#include "ss_panel.h"
#include "test_support.h"

using namespace lumivex;

namespace {
void save(QWidget& window, const QString& folder, const QString& name) {
    QTest::qWait(150);
    window.grab().save(QDir(folder).filePath(name + ".png"));
    // The whole screen too, as the window manager shows it.
    if (QScreen* s = window.screen())
        s->grabWindow(0).save(QDir(folder).filePath(name + "_screen.png"));
}

template <class Panel>
Panel* host(QWidget& window, session::Settings& settings) {
    auto* layout = new QVBoxLayout(&window);
    auto* p = new Panel(
        settings, [](const std::vector<std::uint8_t>&, bool) {}, &window);
    layout->addWidget(p);
    layout->addStretch();
    return p;
}
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    testing::TempDir dir;
    testing::writePattern(dir / "s.LX2", "R R SS R");
    platform::AppFolder appFolder{dir.path()};
    testing::ScriptedPrompter prompter;
    session::SegmentTable table;
    table.open(dir / "s.LX2");
    session::TableHost tableHost{table, appFolder, prompter};
    session::Settings settings;

    QWidget bfWindow;
    auto* bf = host<ui::BfPanel>(bfWindow, settings);
    // A pair with the default settings, then opened from the table.
    table.setCurrent(2);
    bf->openFor(tableHost, false);
    bf->storeButton()->click();
    table.setCurrent(3);  // the pair's second record
    bf->openFor(tableHost, true);
    bfWindow.show();
    bfWindow.adjustSize();
    QTest::mouseClick(bf->valueLabel(editing::kColMaster, true), Qt::LeftButton);
    QTest::keyClick(bf->valueSlider(), Qt::Key_1);
    save(bfWindow, folder, "bf_value");
    QTest::mouseClick(bf->additionalOpener(), Qt::LeftButton);
    QTest::mouseClick(bf->sensLabel(5), Qt::LeftButton);
    QTest::keyClick(bf->sensSlider(), Qt::Key_5);
    bfWindow.adjustSize();
    save(bfWindow, folder, "bf_additional");
    QTest::mouseClick(bf->sensorLabel(editing::kColXFade), Qt::LeftButton);
    save(bfWindow, folder, "bf_sensor_list");
    bfWindow.hide();

    QWidget ssWindow;
    auto* ss = host<ui::SsPanel>(ssWindow, settings);
    table.setCurrent(5);
    ss->openFor(tableHost, true);
    ssWindow.show();
    ssWindow.adjustSize();
    save(ssWindow, folder, "ss_open");
    ss->valueBox(editing::kSpRatio)->click();
    QTest::mouseClick(ss->valueLabel(editing::kSpRatio), Qt::LeftButton);
    QTest::keyClick(ss->slider(), Qt::Key_1);
    save(ssWindow, folder, "ss_ratio");
    ss->valueBox(editing::kSpLfo1)->click();
    ss->valueBox(editing::kSpLfo1)->click();
    QTest::mouseClick(ss->valueLabel(editing::kSpLfo1), Qt::LeftButton);
    save(ssWindow, folder, "ss_lfo");
    return 0;
}
