#pragma once

#include <QWidget>

#include "platform/prompter.h"

namespace lumivex::ui {

// Shows the core's messages as modal QMessageBoxes with their exact titles,
// texts, buttons and icons.
class MessageBoxPrompter : public platform::Prompter {
  public:
    explicit MessageBoxPrompter(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }
    platform::Answer show(const platform::Message& message) override;

  private:
    QWidget* parent_;
};

}  // namespace lumivex::ui
