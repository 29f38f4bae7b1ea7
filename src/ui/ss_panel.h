#pragma once

#include <QFrame>
#include <array>
#include <optional>

#include "click_label.h"
#include "editing/supplemental_editor.h"
#include "session/table_ops.h"
#include "special_panel_util.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSlider;

namespace lumivex::link {
class Link;
}

namespace lumivex::ui {

// fraXtraCmnds: "Supplimental Lumivex Controls", the Supplemental Command
// segment editor drawn over the session area. It shows the SupplementalEditor
// model and stores or sends its block; the window opens it and redraws the
// table when it reports a change.
class SsPanel : public QFrame {
    Q_OBJECT
  public:
    // `settings` gives the values and check states shown first. Without a
    // sender "Send to Lumivex" is disabled.
    explicit SsPanel(const session::Settings& settings, SpecialSendFn send = {},
                     QWidget* parent = nullptr);
    // Sends through the device link; nothing (the button disabled) without one.
    static SpecialSendFn linkSender(link::Link* link);
    void setSender(SpecialSendFn send);

    // From a Supplemental Command cell of the table the panel loads that
    // segment and updates it; from the menu or the toolbar it keeps the values
    // shown and inserts before the current segment. The table, folder and
    // prompter `host` names must outlive the panel's being open (the panel
    // keeps a copy of `host`).
    void openFor(session::TableHost& host, bool fromTable);
    // Toolbar clicks close the panel; one that is updating a segment writes it
    // back first and marks the session changed. True when it stored.
    bool commitIfUpdating();
    bool isUpdating() const { return !isHidden() && editor_.mode() == editing::StoreMode::Update; }
    // Button 2 "Cancel": hides the panel without storing.
    void dismiss();

    editing::SupplementalEditor& editor() { return editor_; }

    // Controls, for the window and for tests.
    QCheckBox* valueBox(int index) const { return boxes_[index]; }
    ClickLabel* valueLabel(int index) const { return labels_[index]; }
    QSlider* slider() const { return slider_; }
    QLineEdit* typedBox() const { return typed_; }
    QCheckBox* monoBox() const { return mono_; }
    QCheckBox* updateDefaultBox() const { return updateDefault_; }
    QPushButton* button(int index) const { return buttons_[index]; }  // 0 store, 1 send, 2 cancel
    QLabel* segmentLabel() const { return segment_; }

  signals:
    // The session table changed (a segment inserted or updated): redraw it.
    void tableChanged();
    // The panel closed after storing or cancelling.
    void closed();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void buildValues();
    void buildButtons();
    void refresh();
    void select(int index);
    void hideSlider();
    void placeSlider();
    void showTyped();
    void commitTyped();
    bool sliderKey(QKeyEvent* e);
    void storeClicked();
    void sendClicked();

    editing::SupplementalEditor editor_;
    SpecialSendFn sendFn_;
    std::optional<session::TableHost> host_;
    std::array<QCheckBox*, editing::kSpecialCount> boxes_{};
    std::array<ClickLabel*, editing::kSpecialCount> labels_{};
    std::array<QPushButton*, 3> buttons_{};
    QWidget* sliderRow_ = nullptr;
    QSlider* slider_ = nullptr;
    QLineEdit* typed_ = nullptr;
    QCheckBox* mono_ = nullptr;
    QCheckBox* updateDefault_ = nullptr;
    QLabel* segment_ = nullptr;
    bool updating_ = false;
};

}  // namespace lumivex::ui
