#include "device_controller.h"

#include <QPushButton>
#include <QTimer>

#include "conversion_panel.h"
#include "editing/parameters.h"
#include "editor_panel.h"
#include "link/senders.h"
#include "link_views.h"
#include "session_view.h"

namespace lumivex::ui {

DeviceController::DeviceController(qt::LinkSession& link, session::SegmentTable& table,
                                   SessionView& view, QObject* parent)
    : QObject(parent), link_(link), device_(link.device()), table_(table), view_(view) {
    // The send timer, the session's: 10 ms at start, whatever transfer rate
    // the settings hold.
    link_.onTick = [this] { tick(); };
    device_.link.onLockoutChanged = [this] { emit lockoutChanged(); };
    // The link finds a lost port inside a tick or a wait: the window follows
    // once that has unwound.
    device_.link.onPortLost = [this] { QTimer::singleShot(0, this, [this] { afterPortLost(); }); };
    device_.runner.onChanged = [this] { showRunView(); };
    device_.runner.onPassEnded = [this] { view_.editorPanel()->parkSlider(); };
}

DeviceController::~DeviceController() {
    stopTicks();
    link_.onTick = nullptr;
    device_.link.onLockoutChanged = nullptr;
    device_.link.onPortLost = nullptr;
    device_.runner.onChanged = nullptr;
    device_.runner.onPassEnded = nullptr;
    device_.link.sensorView().onChanged = nullptr;
}

void DeviceController::applySettings(link::DeviceLink& device, const session::Settings& s) {
    device.link.setCommPortNum(s.commPortNum);
    device.link.initTransferRate(s.transferRate);
    device.runner.setRepeatDelay(s.repeatDelay);
    device.runner.setDontRepeat(s.dontRepeat);
    device.link.sensorView().relay = s.sendQlData;
}

void DeviceController::storeSettings(session::Settings& s) const {
    s.commPortNum = device_.link.commPortNum();
    s.transferRate = device_.link.transferRate();
    s.repeatDelay = device_.runner.repeatDelay();
    s.dontRepeat = device_.runner.dontRepeat();
    s.sendQlData = device_.link.sensorView().relay;
}

void DeviceController::setPanels(ConversionPanel* progress, SensorViewPanel* sensors) {
    progress_ = progress;
    sensors_ = sensors;
    device_.link.sensorView().onChanged = [this] {
        if (sensors_->isVisible()) sensors_->refresh();
    };
}

void DeviceController::start() {
    link_.start();
}

void DeviceController::stopTicks() {
    link_.timer().stop();
}

void DeviceController::tick() {
    link::TickHooks hooks;
    hooks.flashLabels = [this] { emit flashTick(); };
    hooks.startupViews = [this] { emit startupViewsDue(); };
    hooks.sensorViewVisible = sensors_->isVisible();
    device_.tick(hooks);
    emit ticked();
    if (device_.runner.active()) showRunView();
}

void DeviceController::setRealTimeViewing(bool on) {
    if (on == realTimeViewing()) return;
    EditorPanel* editor = view_.editorPanel();
    if (on) {
        device_.link.setCommSpeed(link::kRealTimeSpeed);
        if (!device_.runner.setViewing(true)) return;  // the port could not be opened; told already
        emit viewingChanged(true);
        const bool table = view_.tableShown();
        editor->runButton(0)->setVisible(table);
        editor->runButton(1)->setVisible(table);
        editor->runButton(2)->setVisible(true);
        editor->runButton(3)->setVisible(true);
        editor->setRunButtonsEnabled(true);
        editor->setCancelEnabled(true);
        // The first preview shows the start side of the editor's segment. A
        // special segment's editor stays as it is (disabled): the preview
        // sends what the table holds.
        if (table_.isOpen()) {
            auto current = table_.read(table_.current());
            if (current && current->isRegular()) {
                holdPreviews(true);
                view_.selectParam(editing::kStartFreq1);
                holdPreviews(false);
            }
            sendPreviewIfViewing();
        }
    } else {
        device_.runner.setViewing(false);
        emit viewingChanged(false);
        for (int i = 0; i < 4; ++i)
            editor->runButton(i)->setVisible(false);
    }
    showRunView();
}

void DeviceController::followTable(bool tableShown) {
    if (!realTimeViewing()) return;
    view_.editorPanel()->runButton(0)->setVisible(tableShown);
    view_.editorPanel()->runButton(1)->setVisible(tableShown);
}

void DeviceController::sendPreviewIfViewing() {
    if (previewsHeld_ || !table_.isOpen() || !device_.runner.shouldPreview(false, false)) return;
    // The editor holds a regular segment only; a special one is sent as the
    // table holds it.
    auto current = table_.read(table_.current());
    if (current && !current->isRegular()) {
        link::sendPreview(device_.link, current->Codes, false);
        return;
    }
    const editing::SegmentEditor& editor = view_.editor();
    link::sendPreview(device_.link, editor.record().Codes, editor.finishSide());
}

void DeviceController::run(int which) {
    link::Runner& r = device_.runner;
    if (which == 3) {
        r.cancel();
        showRunView();
        return;
    }
    table_.normalise();
    switch (which) {
        case 0:
            r.runSession(table_);
            break;
        case 1:
            r.runSegments(table_, table_.selStart(), table_.selFinish());
            break;
        case 2:
            r.runSegment(view_.editor().record(), table_.isOpen() ? table_.current() : 0);
            break;
        default:
            break;
    }
    showRunView();
}

void DeviceController::showRunView() {
    const link::RunView& v = device_.runner.view();
    progress_->showRunView(v);
    if (realTimeViewing()) view_.editorPanel()->setRunButtonsEnabled(v.runButtonsEnabled);
}

void DeviceController::afterPortLost() {
    // The link has said which port went away, closed it and given the port
    // commands back. A run ends with it, and real-time viewing too: the
    // toolbar must not show a port that is open no longer.
    if (!device_.link.portLost()) return;  // opened again meanwhile
    if (device_.runner.active()) device_.runner.cancel();
    if (realTimeViewing()) setRealTimeViewing(false);
    showRunView();
}

void DeviceController::closeLink() {
    device_.runner.cancel();
    if (device_.link.isOpen()) {
        device_.link.queuePacket(link::stopPacket());
        device_.link.waitUntil([this] { return device_.link.queue().empty(); });
    } else {
        // A device left playing hears its Stop even when the port was closed:
        // the port opens at real-time speed for the Stop that closing sends.
        device_.link.openForClosingStop();
    }
    device_.link.closeCommPort();
}

}  // namespace lumivex::ui
