#pragma once

#include <QFrame>
#include <array>

#include "link/port_panel.h"

class QLabel;
class QPushButton;
class QRadioButton;

namespace lumivex::ui {

// fraSelctPort, "Available Ports": probes the four port slots and offers
// those that open, each with the device it reaches ("COM1 (/dev/ttyUSB0)").
// Choosing one makes it the link's port for the next open. The widget shows
// `model` (the device link's) and takes its change notifications.
class PortPanel : public QFrame {
    Q_OBJECT
  public:
    PortPanel(link::Link& link, link::PortPanel& model, QWidget* parent = nullptr);
    ~PortPanel() override;

    // "Set Comm Port": shows the panel and probes. Returns when probing is
    // over (events run meanwhile); false when the stop flag ended it early.
    bool open();

    const link::PortPanel& model() const { return model_; }
    QLabel* caption() const { return caption_; }
    QRadioButton* option(int index) const { return options_.at(static_cast<std::size_t>(index)); }
    QPushButton* okay() const { return okay_; }
    // Under the options: what to do about ports this user may not open.
    QLabel* advice() const { return advice_; }

  signals:
    // The user chose port `number` (1..4).
    void portChosen(int number);

  private:
    void showModel();
    void choose(int index);

    link::Link& link_;
    link::PortPanel& model_;
    QLabel* caption_;
    std::array<QRadioButton*, link::PortPanel::kPorts> options_{};
    QLabel* advice_;
    QPushButton* okay_;
};

}  // namespace lumivex::ui
