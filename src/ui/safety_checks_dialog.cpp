/*
 * Edits editing::CheckLimits through six spin boxes set out in two groups. Each value change reads
 * all six boxes back through limits() and checks them with editing::limitsValid. OK is enabled
 * only when that check passes, and otherwise the reason appears in a red label. edit() runs the
 * dialog modally and returns the limits only when it is accepted.
 */
#include "safety_checks_dialog.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace lumivex::ui {
namespace {

// Frequency boxes show one decimal, step by 0.5, and span min to 50 Hz. The band edges use a
// minimum of 0.5; the frequency step uses 0.0.
QDoubleSpinBox* hzBox(const char* name, double min) {
    auto* b = new QDoubleSpinBox;
    b->setObjectName(name);
    b->setRange(min, 50.0);
    b->setDecimals(1);
    b->setSingleStep(0.5);
    b->setSuffix(" Hz");
    return b;
}

// Integer boxes span 0 to max. Brightness uses 0 to 15, and pitch uses 0 to 600 in steps of 10.
QSpinBox* intBox(const char* name, int max, int step = 1) {
    auto* b = new QSpinBox;
    b->setObjectName(name);
    b->setRange(0, max);
    b->setSingleStep(step);
    return b;
}

}  // namespace

SafetyChecksDialog::SafetyChecksDialog(const editing::CheckLimits& limits, QWidget* parent)
    : QDialog(parent) {
    setObjectName("safetyChecksDialog");
    setWindowTitle(tr("Safety Checks"));

    auto* flicker = new QGroupBox(tr("Flicker band"));
    auto* f = new QFormLayout(flicker);
    // The assignment inside addRow stores each box's pointer in its member as the row is added.
    f->addRow(tr("From:"), bandLow_ = hzBox("bandLow", 0.5));
    f->addRow(tr("To:"), bandHigh_ = hzBox("bandHigh", 0.5));
    f->addRow(tr("At brightness from:"), brightness_ = intBox("flickerBrightness", 15));

    auto* steps = new QGroupBox(tr("Largest step between segments"));
    auto* s = new QFormLayout(steps);
    s->addRow(tr("Frequency:"), stepHz_ = hzBox("stepHz", 0.0));
    s->addRow(tr("Brightness:"), stepBrightness_ = intBox("stepBrightness", 15));
    s->addRow(tr("Pitch:"), stepPitch_ = intBox("stepPitch", 600, 10));

    problem_ = new QLabel;
    problem_->setObjectName("limitsProblem");
    problem_->setStyleSheet("color: #b71c1c");
    // ok_ is taken from the button box so that revalidate can turn it on and off.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(tr("A session is checked against these limits before it is\n"
                      "uploaded, in the table and on the timeline.")));
    layout->addWidget(flicker);
    layout->addWidget(steps);
    layout->addWidget(problem_);
    layout->addWidget(buttons);

    // All six boxes are connected to revalidate, and each run re-checks the complete set of
    // values, not only the box that changed.
    for (QDoubleSpinBox* b : {bandLow_, bandHigh_, stepHz_})
        connect(b, &QDoubleSpinBox::valueChanged, this, &SafetyChecksDialog::revalidate);
    for (QSpinBox* b : {brightness_, stepBrightness_, stepPitch_})
        connect(b, &QSpinBox::valueChanged, this, &SafetyChecksDialog::revalidate);
    // Connected before loading, so any setValue that changes a value also revalidates.
    // QSpinBox::setValue clamps values outside a box's range.
    setLimits(limits);
}

// A setValue that leaves a value unchanged emits nothing, so the explicit revalidate at the end
// makes sure OK and the message match the loaded values.
void SafetyChecksDialog::setLimits(const editing::CheckLimits& l) {
    bandLow_->setValue(l.bandLowHz);
    bandHigh_->setValue(l.bandHighHz);
    brightness_->setValue(l.brightness);
    stepHz_->setValue(l.stepHz);
    stepBrightness_->setValue(l.stepBrightness);
    stepPitch_->setValue(l.stepPitch);
    revalidate();
}

editing::CheckLimits SafetyChecksDialog::limits() const {
    editing::CheckLimits l;
    l.bandLowHz = bandLow_->value();
    l.bandHighHz = bandHigh_->value();
    l.brightness = brightness_->value();
    l.stepHz = stepHz_->value();
    l.stepBrightness = stepBrightness_->value();
    l.stepPitch = stepPitch_->value();
    return l;
}

// On failure limitsValid fills why, which is shown; when the limits are valid the label is
// cleared.
void SafetyChecksDialog::revalidate() {
    std::string why;
    const bool ok = editing::limitsValid(limits(), &why);
    ok_->setEnabled(ok);
    problem_->setText(ok ? QString() : QString::fromStdString(why));
}

// The dialog lives on the stack, so its limits are read after exec() and before it is destroyed.
// Cancel or closing the window gives std::nullopt.
std::optional<editing::CheckLimits> SafetyChecksDialog::edit(QWidget* parent,
                                                             const editing::CheckLimits& limits) {
    SafetyChecksDialog dialog(limits, parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.limits();
}

}  // namespace lumivex::ui
