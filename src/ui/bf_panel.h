#pragma once

#include <QFrame>
#include <array>
#include <optional>

#include "click_label.h"
#include "editing/bf_editor.h"
#include "session/table_ops.h"
#include "special_panel_util.h"

class QCheckBox;
class QGridLayout;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSlider;

namespace lumivex::link {
class Link;
}

namespace lumivex::ui {

// fraQLctrl: the Biofeedback control segment editor, a frame drawn over the
// session area. It shows the BfEditor model and stores or sends its block; the
// window opens it, redraws the table when it reports a change, and closes it.
class BfPanel : public QFrame {
    Q_OBJECT
  public:
    // `settings` gives the block last sent, which a new segment starts from.
    // Without a sender "Send to Lumivex" is disabled.
    explicit BfPanel(const session::Settings& settings, SpecialSendFn send = {},
                     QWidget* parent = nullptr);
    // Sends through the device link; nothing (the button disabled) without one.
    static SpecialSendFn linkSender(link::Link* link);
    void setSender(SpecialSendFn send);

    // Opens on the table's current segment. From a Biofeedback cell of the
    // table (either record of the pair) the store button updates that pair;
    // from the menu or the toolbar it inserts a new pair before the current
    // segment. The table, folder and prompter `host` names must outlive the
    // panel's being open (the panel keeps a copy of `host`).
    void openFor(session::TableHost& host, bool fromTable);
    // Toolbar clicks close the panel; one that is updating a segment writes it
    // back first and marks the session changed. True when it stored.
    bool commitIfUpdating();
    bool isUpdating() const { return !isHidden() && editor_.mode() == editing::StoreMode::Update; }
    // Hides the panel without storing (Cancel).
    void dismiss();

    editing::BfEditor& editor() { return editor_; }

    // Controls, for the window and for tests.
    ClickLabel* sensorLabel(int column) const { return sensors_[column]; }
    ClickLabel* valueLabel(int column, bool finish) const {
        return (finish ? finishes_ : starts_)[column];
    }
    ClickLabel* sensLabel(int input) const { return sens_[input]; }
    ClickLabel* sensName(int input) const { return sensNames_[input]; }
    QListWidget* sensorList() const { return sensorList_; }
    QSlider* valueSlider() const { return valueSlider_; }
    QSlider* sensSlider() const { return sensSlider_; }
    QLineEdit* valueTyped() const { return valueTyped_; }
    QLineEdit* sensTyped() const { return sensTyped_; }
    QWidget* additionalFrame() const { return extraFrame_; }
    ClickLabel* additionalOpener() const { return extraOpener_; }
    QCheckBox* extraBox(int extra) const { return extras_[extra]; }
    QRadioButton* soundTable(int table) const { return tables_[table]; }
    QPushButton* okayButton() const { return okay_; }
    QCheckBox* updateDefaultBox() const { return updateDefault_; }
    QPushButton* storeButton() const { return store_; }
    QPushButton* sendButton() const { return send_; }
    QPushButton* cancelButton() const { return cancel_; }
    QLabel* segmentLabel() const { return segment_; }

  signals:
    // The session table changed (a pair inserted or updated): redraw it.
    void tableChanged();
    // The panel closed after storing or cancelling; the table goes back to
    // its current segment.
    void closed();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void buildColumns(QGridLayout* grid);
    void buildSensitivities(QGridLayout* grid);
    QWidget* buildAdditional();
    QLayout* buildButtons();
    void refresh();
    void placeSliders();
    void showSensorList(int column);
    void selectValue(int column, bool finish);
    void selectSensitivity(int input);
    void hideSliders();
    bool sliderKey(QSlider* slider, QKeyEvent* e);
    void showTyped();
    void commitTyped();
    void storeClicked();
    void sendClicked();

    editing::BfEditor editor_;
    SpecialSendFn sendFn_;
    std::optional<session::TableHost> host_;
    std::array<ClickLabel*, editing::kBfColumns> sensors_{};
    std::array<ClickLabel*, editing::kBfColumns> starts_{};
    std::array<ClickLabel*, editing::kBfColumns> finishes_{};
    std::array<ClickLabel*, editing::kSensInputs> sens_{};
    std::array<ClickLabel*, editing::kSensInputs> sensNames_{};
    std::array<QCheckBox*, editing::kBfExtras> extras_{};
    std::array<QRadioButton*, 4> tables_{};
    QListWidget* sensorList_ = nullptr;
    int listColumn_ = -1;
    QWidget* valueRow_ = nullptr;
    QSlider* valueSlider_ = nullptr;
    QLineEdit* valueTyped_ = nullptr;
    QWidget* sensRow_ = nullptr;
    QSlider* sensSlider_ = nullptr;
    QLineEdit* sensTyped_ = nullptr;
    ClickLabel* extraOpener_ = nullptr;
    QWidget* extraFrame_ = nullptr;
    QPushButton* okay_ = nullptr;
    QCheckBox* updateDefault_ = nullptr;
    QPushButton* store_ = nullptr;
    QPushButton* send_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QLabel* segment_ = nullptr;
    bool updating_ = false;
};

}  // namespace lumivex::ui
