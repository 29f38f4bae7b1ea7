#pragma once

#include <array>

#include "click_label.h"
#include "editing/bf_editor.h"
#include "special_panel.h"

class QGridLayout;
class QListWidget;
class QRadioButton;

namespace lumivex::link {
class Link;
}

namespace lumivex::ui {

// fraQLctrl: the Biofeedback control segment editor, a frame drawn over the
// session area. It shows the BfEditor model: a sensor, a start and a finish
// per controlled function, the sensitivities and the additional controls; from
// a Biofeedback cell of the table (either record of the pair) the store button
// updates that pair, from the menu or the toolbar it inserts a new pair.
class BfPanel : public SpecialPanelOf<editing::BfEditor> {
    Q_OBJECT
  public:
    // `settings` gives the block last sent, which a new segment starts from.
    // Without a sender "Send to Lumivex" is disabled.
    explicit BfPanel(const session::Settings& settings, SpecialSendFn send = {},
                     QWidget* parent = nullptr);
    // Sends through the device link; nothing (the button disabled) without one.
    static SpecialSendFn linkSender(link::Link* link);

    // Controls, for the window and for tests.
    ClickLabel* sensorLabel(int column) const { return sensors_[column]; }
    ClickLabel* valueLabel(int column, bool finish) const {
        return (finish ? finishes_ : starts_)[column];
    }
    ClickLabel* sensLabel(int input) const { return sens_[input]; }
    ClickLabel* sensName(int input) const { return sensNames_[input]; }
    QListWidget* sensorList() const { return sensorList_; }
    QSlider* valueSlider() const { return rowSlider(kValueRow); }
    QSlider* sensSlider() const { return rowSlider(kSensRow); }
    QLineEdit* valueTyped() const { return rowTyped(kValueRow); }
    QLineEdit* sensTyped() const { return rowTyped(kSensRow); }
    QWidget* additionalFrame() const { return extraFrame_; }
    ClickLabel* additionalOpener() const { return extraOpener_; }
    QCheckBox* extraBox(int extra) const { return extras_[extra]; }
    QRadioButton* soundTable(int table) const { return tables_[table]; }
    QPushButton* okayButton() const { return okay_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void refresh() override;
    void placeSliders() override;
    int activeSlider() const override;
    void hidePopups(bool opening) override;

  private:
    // The two slider rows: start and finish values, sensitivities.
    enum { kValueRow = 0, kSensRow = 1 };
    void buildColumns(QGridLayout* grid);
    void buildSensitivities(QGridLayout* grid);
    QWidget* buildAdditional();
    QLayout* buildButtons();
    void showSensorList(int column);
    void selectValue(int column, bool finish);
    void selectSensitivity(int input);

    std::array<ClickLabel*, editing::kBfColumns> sensors_{};
    std::array<ClickLabel*, editing::kBfColumns> starts_{};
    std::array<ClickLabel*, editing::kBfColumns> finishes_{};
    std::array<ClickLabel*, editing::kSensInputs> sens_{};
    std::array<ClickLabel*, editing::kSensInputs> sensNames_{};
    std::array<QCheckBox*, editing::kBfExtras> extras_{};
    std::array<QRadioButton*, 4> tables_{};
    QListWidget* sensorList_ = nullptr;
    int listColumn_ = -1;
    ClickLabel* extraOpener_ = nullptr;
    QWidget* extraFrame_ = nullptr;
    QPushButton* okay_ = nullptr;
};

}  // namespace lumivex::ui
