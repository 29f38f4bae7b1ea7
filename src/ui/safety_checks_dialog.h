#pragma once

#include <QDialog>
#include <optional>

#include "editing/safety_checks.h"

class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace lumivex::ui {

// Utilities > Safety Checks...: the limits of the checks of a session, the
// flicker band with its brightness level and the largest steps between
// segments. OK is offered only for limits that hold together.
class SafetyChecksDialog : public QDialog {
    Q_OBJECT
  public:
    explicit SafetyChecksDialog(const editing::CheckLimits& limits, QWidget* parent = nullptr);
    editing::CheckLimits limits() const;
    void setLimits(const editing::CheckLimits& limits);

    // Shows the dialog; the new limits when the person pressed OK.
    static std::optional<editing::CheckLimits> edit(QWidget* parent,
                                                    const editing::CheckLimits& limits);

  private:
    void revalidate();

    QDoubleSpinBox* bandLow_ = nullptr;
    QDoubleSpinBox* bandHigh_ = nullptr;
    QSpinBox* brightness_ = nullptr;
    QDoubleSpinBox* stepHz_ = nullptr;
    QSpinBox* stepBrightness_ = nullptr;
    QSpinBox* stepPitch_ = nullptr;
    QLabel* problem_ = nullptr;
    QPushButton* ok_ = nullptr;
};

}  // namespace lumivex::ui
