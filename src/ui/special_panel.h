#pragma once

#include <QFrame>
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editing/typed_box.h"
#include "session/table_ops.h"
#include "special_panel_util.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSlider;
class QVBoxLayout;

namespace lumivex::ui {

// A special-segment editor drawn over the session area: the Biofeedback and
// the Supplemental panels. This part holds what they do alike: open on the
// table's current segment, store (insert or update) and report a change, send
// the block to the device, close; the sliders with their typed-value boxes and
// keys; the "Update default" box and the three buttons. Each panel builds its
// own controls and maps them to its editor model (SpecialPanelOf below).
class SpecialPanel : public QFrame {
    Q_OBJECT
  public:
    // Sends through the device link; nothing (the button disabled) without one.
    void setSender(SpecialSendFn send);

    // Opens on the table's current segment, to update it when opened from a
    // special segment's cell of the table, otherwise to insert before it. The
    // table, folder and prompter `host` names must outlive the panel's being
    // open (the panel keeps a copy of `host`).
    void openFor(session::TableHost& host, bool fromTable);
    // Toolbar clicks close the panel; one that is updating a segment writes it
    // back first and marks the session changed. True when it stored.
    bool commitIfUpdating();
    bool isUpdating() const;
    // Cancel: hides the panel without storing.
    void dismiss();

    QCheckBox* updateDefaultBox() const { return updateDefault_; }
    QPushButton* storeButton() const { return buttons_[0]; }
    QPushButton* sendButton() const { return buttons_[1]; }
    QPushButton* cancelButton() const { return buttons_[2]; }
    QLabel* segmentLabel() const { return segment_; }

  signals:
    // The session table changed (a segment inserted or updated): redraw it.
    void tableChanged();
    // The panel closed after storing or cancelling; the table goes back to
    // its current segment.
    void closed();

  protected:
    // `updateLost`: the lines that say an update found its segment gone.
    SpecialPanel(SpecialSendFn send, std::vector<std::string> updateLost, QWidget* parent);

    // The editor model, the same operations for both panels.
    struct Sent {
        std::vector<std::uint8_t> block;
        bool storeAsDefault = false;
    };
    virtual editing::StoreMode openModel(const session::SegmentTable& table,
                                         editing::StoreMode requested) = 0;
    virtual editing::StoreMode storeMode() const = 0;
    virtual std::optional<int> editedSegment() const = 0;
    virtual editing::TypedBox& typedValue() = 0;
    virtual std::optional<int> enterTyped() = 0;
    virtual void sliderMoved(int value) = 0;
    virtual session::Outcome storeModel(session::TableHost& host) = 0;
    virtual Sent sendModel() = 0;
    virtual void setUpdateDefault(bool on) = 0;
    virtual bool updateDefault() const = 0;

    // The panel's own controls: shows the model in them.
    virtual void refresh() = 0;
    // Moves the shown slider under the control it edits.
    virtual void placeSliders() = 0;
    // The slider row (in the order added) that edits the selected control.
    virtual int activeSlider() const { return 0; }
    // Closes the panel's own pop-ups; `opening`: the panel opens afresh.
    virtual void hidePopups(bool opening) { (void)opening; }

    // Building, in the order the controls are made (it is their tab order).
    QVBoxLayout* body() const { return body_; }
    // The bold title and, at the right, the number of the segment updated.
    void addHead(const QString& title, const QString& segmentName);
    // A slider row (special::sliderRow) whose slider moves the model and
    // takes the typed-value keys; the caller places the row.
    QWidget* addSliderRow(const QString& sliderName, const QString& typedName, int widthChars,
                          const QString& accessible);
    QSlider* rowSlider(int row) const { return rows_[row].slider; }
    QLineEdit* rowTyped(int row) const { return rows_[row].typed; }
    QCheckBox* makeUpdateDefaultBox(const QString& caption, const QString& name);
    // Store, send and cancel, named `names` in that order; store starts as an insertion.
    void makeButtons(const std::array<QString, 3>& names, const char* sendCaption,
                     const char* cancelCaption);

    // Sets up slider `row` for the selected control, shows it with its box and
    // gives it the focus; the other rows hide.
    void showSlider(int row, const editing::SpecialSlider& s);
    // Range, steps and ticks of slider `row`.
    void setUpRow(int row, const editing::SliderSetup& setup);
    // Puts slider `row` under `anchor`.
    void placeRow(int row, QWidget* anchor);
    void hideSliders();

    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    // Set while the panel writes its own controls, so their signals do not
    // echo back into the model.
    bool updating_ = false;
    std::array<QPushButton*, 3> buttons_{};

  private:
    struct Row {
        QWidget* row = nullptr;
        QSlider* slider = nullptr;
        QLineEdit* typed = nullptr;
    };
    bool sliderKey(QKeyEvent* e);
    void closePanel();
    void showTyped();
    void commitTyped();
    void storeClicked();
    void sendClicked();

    SpecialSendFn sendFn_;
    std::vector<std::string> updateLost_;
    std::optional<session::TableHost> host_;
    QVBoxLayout* body_ = nullptr;
    std::vector<Row> rows_;
    QCheckBox* updateDefault_ = nullptr;
    QLabel* segment_ = nullptr;
};

// A special panel over its editor model. BfEditor and SupplementalEditor offer
// these operations under the same names.
template <class Editor>
class SpecialPanelOf : public SpecialPanel {
  public:
    Editor& editor() { return editor_; }
    const Editor& editor() const { return editor_; }

  protected:
    SpecialPanelOf(Editor editor, SpecialSendFn send, std::vector<std::string> updateLost,
                   QWidget* parent)
        : SpecialPanel(std::move(send), std::move(updateLost), parent),
          editor_(std::move(editor)) {}

    editing::StoreMode openModel(const session::SegmentTable& table,
                                 editing::StoreMode requested) override {
        return editor_.open(table, requested);
    }
    editing::StoreMode storeMode() const override { return editor_.mode(); }
    std::optional<int> editedSegment() const override { return editor_.segment(); }
    editing::TypedBox& typedValue() override { return editor_.typed(); }
    std::optional<int> enterTyped() override { return editor_.enterTyped(); }
    void sliderMoved(int value) override { editor_.sliderMoved(value); }
    session::Outcome storeModel(session::TableHost& host) override { return editor_.store(host); }
    Sent sendModel() override {
        const auto sent = editor_.send();
        return {{sent.block.begin(), sent.block.end()}, sent.storeAsDefault};
    }
    void setUpdateDefault(bool on) override { editor_.updateDefault = on; }
    bool updateDefault() const override { return editor_.updateDefault; }

    Editor editor_;
};

}  // namespace lumivex::ui
