#pragma once

#include <array>

#include "click_label.h"
#include "editing/supplemental_editor.h"
#include "special_panel.h"

namespace lumivex::link {
class Link;
}

namespace lumivex::ui {

// fraXtraCmnds: "Supplimental Lumivex Controls", the Supplemental Command
// segment editor drawn over the session area. It shows the SupplementalEditor
// model: six values, each taking part while its box is checked, and the
// mono-colour box. From a Supplemental Command cell of the table the panel
// loads that segment and updates it; from the menu or the toolbar it keeps the
// values shown and inserts before the current segment.
class SsPanel : public SpecialPanelOf<editing::SupplementalEditor> {
    Q_OBJECT
  public:
    // `settings` gives the values and check states shown first. Without a
    // sender "Send to Lumivex" is disabled.
    explicit SsPanel(const session::Settings& settings, SpecialSendFn send = {},
                     QWidget* parent = nullptr);
    // Sends through the device link; nothing (the button disabled) without one.
    static SpecialSendFn linkSender(link::Link* link);

    // Controls, for the window and for tests.
    QCheckBox* valueBox(int index) const { return boxes_[index]; }
    ClickLabel* valueLabel(int index) const { return labels_[index]; }
    QSlider* slider() const { return rowSlider(0); }
    QLineEdit* typedBox() const { return rowTyped(0); }
    QCheckBox* monoBox() const { return mono_; }
    QPushButton* button(int index) const { return buttons_[index]; }  // 0 store, 1 send, 2 cancel

  protected:
    void refresh() override;
    void placeSliders() override;

  private:
    void buildValues();
    void buildButtons();
    void select(int index);

    std::array<QCheckBox*, editing::kSpecialCount> boxes_{};
    std::array<ClickLabel*, editing::kSpecialCount> labels_{};
    QCheckBox* mono_ = nullptr;
};

}  // namespace lumivex::ui
