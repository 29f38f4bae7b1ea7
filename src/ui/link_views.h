#pragma once

#include <QFrame>
#include <array>

#include "session/segment_record.h"

class QCheckBox;
class QLabel;

namespace lumivex::link {
class SensorView;
}

namespace lumivex::ui {

// fraADCdata, "View ADC Data": the biofeedback unit's six sensor values as
// they arrive, each label dark for one refresh period after data came, and
// the check box that relays the frames to the device.
class SensorViewPanel : public QFrame {
    Q_OBJECT
  public:
    SensorViewPanel(link::SensorView& view, QWidget* parent = nullptr);

    // Shows what the view holds now (texts and activity shading).
    void refresh();
    QLabel* value(int channel) const { return values_[static_cast<std::size_t>(channel)]; }
    QCheckBox* relayBox() const { return relay_; }
    bool shownDark(int channel) const;

  signals:
    void relayChanged(bool on);

  private:
    link::SensorView& view_;
    std::array<QLabel*, 6> values_{};
    QCheckBox* relay_ = nullptr;
};

// fraBfrCodeVal, "View Buffer Codes": the twelve code bytes of the segment in
// the editor, in decimal.
class BufferCodePanel : public QFrame {
    Q_OBJECT
  public:
    explicit BufferCodePanel(QWidget* parent = nullptr);
    void showCodes(const session::CodeBytes& codes);
    QLabel* value(int index) const { return values_[static_cast<std::size_t>(index)]; }

  private:
    std::array<QLabel*, session::kCodeCount> values_{};
};

}  // namespace lumivex::ui
