/*
 * Builds the "Set Random Preferences" dialog around an editing::RandomPrefsForm, which holds every
 * value the widgets edit and supplies the texts the labels show. Each column has an Enable box and
 * two clickable labels, maximum then minimum. Clicking a label asks the form to select that column
 * and moves the two shared sliders under it; moving a slider feeds the form, and then every label
 * is rewritten from it. The option boxes write straight into the form. Okay asks the form for the
 * final preferences and saves them to the file, and only a successful save updates saved_ and
 * accepts.
 */
#include "random_prefs_window.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include "click_label.h"
#include "platform/prompter.h"
#include "qt_text.h"

namespace lumivex::ui {
using editing::kColumnCount;
using editing::kOptionCount;
using editing::RandomPrefs;
namespace randomtexts = editing::randomtexts;

namespace {

// Grid rows: headings, "Enable" boxes, maximum labels, minimum labels, then
// the two sliders under the column being set.
enum Row { kHeadingRow = 0, kEnableRow, kMaxRow, kMinRow, kSliderRow };

// Indexed by column. Each text is the column's heading, and with its newline turned into a space
// and "Maximum" or "Minimum" added, the accessible name of the column's two labels.
// QT_TRANSLATE_NOOP only marks the texts; tr() translates them where they are used.
const char* const kHeadings[kColumnCount] = {
    QT_TRANSLATE_NOOP("RandomPrefsWindow", "Channel 1\nFrequency"),
    QT_TRANSLATE_NOOP("RandomPrefsWindow", "Channel 1\nBrightness"),
    QT_TRANSLATE_NOOP("RandomPrefsWindow", "Channel 2\nFrequency"),
    QT_TRANSLATE_NOOP("RandomPrefsWindow", "Channel 2\nBrightness"),
    QT_TRANSLATE_NOOP("RandomPrefsWindow", "Pitch"),
    QT_TRANSLATE_NOOP("RandomPrefsWindow", "Segment\nTime"),
};
}  // namespace

// form_ and saved_ both start from the loaded preferences, so saved() returns them unchanged until
// a save succeeds.
RandomPrefsWindow::RandomPrefsWindow(const RandomPrefs& loaded, std::filesystem::path file,
                                     platform::Prompter& prompter, QWidget* parent)
    : QDialog(parent), form_(loaded), saved_(loaded), file_(std::move(file)), prompter_(prompter) {
    setObjectName("frmRndmPrefs");
    setWindowTitle(qs(randomtexts::kTitle));
    auto* v = new QVBoxLayout(this);
    grid_ = new QGridLayout;
    // grid_ is kept as well as passed in, because labelClicked later moves the sliders between its
    // columns.
    buildColumns(grid_);
    v->addLayout(grid_);
    v->addWidget(buildOptions());
    auto* buttons = new QHBoxLayout;
    okay_ = new QPushButton(qs(randomtexts::kOkay), this);
    okay_->setObjectName("cmdRndm_0");
    okay_->setDefault(true);
    cancel_ = new QPushButton(qs(randomtexts::kCancel), this);
    cancel_->setObjectName("cmdRndm_1");
    buttons->addStretch();
    buttons->addWidget(okay_);
    buttons->addWidget(cancel_);
    v->addLayout(buttons);
    connect(okay_, &QPushButton::clicked, this, &RandomPrefsWindow::okayClicked);
    // Cancel rejects at once: nothing in form_ is written and saved_ stays as it was.
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    // The labels are created without text, so they are filled from the form here. hideSliders then
    // starts the dialog with no column selected: sliders hidden, their "column" at -1, and no
    // label bold.
    showLabels();
    hideSliders();
}

// For column c, grid column c + 1 takes a heading, an Enable box and two labels; grid column 0
// holds the row captions. Labels are indexed 2 * c + k, with k 0 for the maximum and 1 for the
// minimum, so column 2 owns labels 4 and 5 in rows kMaxRow and kMinRow.
void RandomPrefsWindow::buildColumns(QGridLayout* grid) {
    grid->addWidget(new QLabel(tr("Maximum"), this), kMaxRow, 0);
    grid->addWidget(new QLabel(tr("Minimum"), this), kMinRow, 0);
    for (int c = 0; c < kColumnCount; ++c) {
        auto* heading = new QLabel(tr(kHeadings[c]), this);
        heading->setObjectName(QString("lblRndHeading_%1").arg(c));
        heading->setAlignment(Qt::AlignCenter);
        grid->addWidget(heading, kHeadingRow, c + 1);
        auto* box = new QCheckBox(qs(randomtexts::kEnable), this);
        box->setObjectName(QString("chkEnblRnd_%1").arg(c));
        box->setChecked(form_.enabled(c));
        grid->addWidget(box, kEnableRow, c + 1, Qt::AlignHCenter);
        enable_[static_cast<std::size_t>(c)] = box;
        // The lambda captures c, so a toggle reaches columnEnabled with its own column.
        connect(box, &QCheckBox::toggled, this, [this, c](bool on) { columnEnabled(c, on); });
        for (int k = 0; k < 2; ++k) {
            const int index = 2 * c + k;
            auto* label = new ClickLabel(this);
            label->setObjectName(QString("lblRndParam_%1").arg(index));
            label->setFrameShape(QFrame::Panel);
            label->setFrameShadow(QFrame::Sunken);
            label->setAlignment(Qt::AlignCenter);
            label->setFocusPolicy(Qt::StrongFocus);
            label->setCursor(Qt::PointingHandCursor);
            label->setAccessibleName(tr(kHeadings[c]).replace('\n', ' ') + ' ' +
                                     (k == 0 ? tr("Maximum") : tr("Minimum")));
            // A label starts disabled when its column is off; columnEnabled keeps the two in step
            // later.
            label->setEnabled(form_.enabled(c));
            grid->addWidget(label, kMaxRow + k, c + 1);
            labels_[static_cast<std::size_t>(index)] = label;
            // Only a left click selects. The maximum and minimum labels of a column select the
            // same column, since both capture c and not the label index.
            connect(label, &ClickLabel::clicked, this, [this, c](Qt::MouseButton button) {
                if (button == Qt::LeftButton) labelClicked(c);
            });
        }
        // Wide enough for a slider that can still be moved by small steps.
        grid->setColumnMinimumWidth(c + 1, 96);
    }
    // Only two sliders serve every column. They start in grid column 1 and are moved by
    // labelClicked.
    for (int k = 0; k < 2; ++k) {
        auto* slider = new QSlider(Qt::Horizontal, this);
        slider->setObjectName(QString("sldrRnd_%1").arg(k));
        slider->setAccessibleName(k == 0 ? tr("Maximum") : tr("Minimum"));
        sliders_[static_cast<std::size_t>(k)] = slider;
        // The minimum slider goes one row below the maximum slider, in row kSliderRow + 1.
        grid->addWidget(slider, kSliderRow + k, 1);
        // Which slider sets which limit, beside them while they show.
        auto* caption = new QLabel(k == 0 ? tr("Maximum") : tr("Minimum"), this);
        caption->setObjectName(QString("lblRndSlider_%1").arg(k));
        grid->addWidget(caption, kSliderRow + k, 0);
        sliderCaptions_[static_cast<std::size_t>(k)] = caption;
        // The rows keep their height while the sliders hide, with or without
        // tick marks, so the window does not jump when a label is clicked.
        slider->setTickPosition(QSlider::TicksBelow);
        slider->setMinimumHeight(slider->sizeHint().height());
        QSizePolicy keep = slider->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        slider->setSizePolicy(keep);
        keep = caption->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        caption->setSizePolicy(keep);
        // The grid row keeps this height even while both slider and caption are hidden.
        grid->setRowMinimumHeight(kSliderRow + k, slider->minimumHeight());
        connect(slider, &QSlider::valueChanged, this,
                [this, k](int value) { sliderMoved(k, value); });
    }
}

// The option boxes fill three rows down and then the next column: row i % 3, column i / 3, so
// option 4 lands in row 1, column 1.
QWidget* RandomPrefsWindow::buildOptions() {
    auto* frame = new QGroupBox(qs(randomtexts::kOptionsFrame), this);
    frame->setObjectName("fraRndmOpts");
    auto* g = new QGridLayout(frame);
    for (int i = 0; i < kOptionCount; ++i) {
        auto* box = new QCheckBox(qs(editing::randomOptionCaption(i)), frame);
        box->setObjectName(QString("chkRndmOpts_%1").arg(i));
        box->setChecked(form_.option(i));
        // Only option 5 carries a tooltip.
        if (i == 5) box->setToolTip(qs(randomtexts::kJumpsToolTip));
        g->addWidget(box, i % 3, i / 3);
        options_[static_cast<std::size_t>(i)] = box;
        // Options change no label text, so the value goes to the form and nothing is redrawn.
        connect(box, &QCheckBox::toggled, this, [this, i](bool on) { form_.setOption(i, on); });
    }
    return frame;
}

// The sliders' "column" property names the column they serve, or -1 while they are hidden. Turning
// off that column hides them; turning off any other column leaves them where they are.
void RandomPrefsWindow::columnEnabled(int column, bool on) {
    form_.setEnabled(column, on);
    labels_[static_cast<std::size_t>(2 * column)]->setEnabled(on);
    labels_[static_cast<std::size_t>(2 * column + 1)]->setEnabled(on);
    if (!on && sliders_[0]->property("column").toInt() == column) hideSliders();
}

// When the form gives back no setup, the click changes nothing, neither sliders nor bold labels.
// Otherwise the setup carries the slider range, tick spacing and the column's current maximum and
// minimum.
void RandomPrefsWindow::labelClicked(int column) {
    auto setup = form_.selectColumn(column);
    if (!setup) return;
    // The order follows the sliders: slider 0 sets the maximum and slider 1 the minimum.
    const int values[2] = {setup->maxValue, setup->minValue};
    for (int k = 0; k < 2; ++k) {
        QSlider* slider = sliders_[static_cast<std::size_t>(k)];
        // Placing the thumb on the label's value is no change of the value.
        QSignalBlocker block(slider);
        slider->setRange(setup->setup.min, setup->setup.max);
        // A tickEvery of zero or less means no ticks, and then the page step falls back to 10.
        slider->setTickPosition(setup->setup.tickEvery > 0 ? QSlider::TicksBelow
                                                           : QSlider::NoTicks);
        slider->setTickInterval(setup->setup.tickEvery);
        slider->setSingleStep(1);
        slider->setPageStep(setup->setup.tickEvery > 0 ? setup->setup.tickEvery : 10);
        slider->setValue(values[k]);
        slider->setProperty("column", column);
        // Removing and re-adding the slider moves it to grid column column + 1, under the clicked
        // label, while it keeps its row.
        grid_->removeWidget(slider);
        grid_->addWidget(slider, kSliderRow + k, column + 1);
        slider->show();
        sliderCaptions_[static_cast<std::size_t>(k)]->show();
    }
    markSelected(column);
}

// i / 2 maps a label index to its column, so for column 2 labels 4 and 5 turn bold and every other
// label turns plain. With column -1, no label is bold.
void RandomPrefsWindow::markSelected(int column) {
    for (int i = 0; i < 2 * kColumnCount; ++i) {
        ClickLabel* label = labels_[static_cast<std::size_t>(i)];
        QFont font = label->font();
        font.setBold(i / 2 == column);
        label->setFont(font);
    }
}

// Slider 0 is the maximum and slider 1 the minimum. Every label is rewritten from the form, not
// only the one for the moved slider.
void RandomPrefsWindow::sliderMoved(int slider, int value) {
    form_.sliderMoved(slider, value);
    showLabels();
}

// Resetting "column" to -1 means columnEnabled no longer finds a column that matches the hidden
// sliders.
void RandomPrefsWindow::hideSliders() {
    for (QSlider* slider : sliders_) {
        slider->hide();
        slider->setProperty("column", -1);
    }
    for (QLabel* caption : sliderCaptions_)
        caption->hide();
    markSelected(-1);
}

void RandomPrefsWindow::showLabels() {
    for (int i = 0; i < 2 * kColumnCount; ++i)
        labels_[static_cast<std::size_t>(i)]->setText(qs(form_.label(i)));
}

// The form produces the preferences to write. If saving fails, the error is shown and the dialog
// stays open. saved_ is set before accept(), so a caller reading saved() after exec() returns gets
// what was written.
void RandomPrefsWindow::okayClicked() {
    RandomPrefs prefs = form_.okay();
    std::string error;
    if (!saveRandomPrefs(file_, prefs, &error)) {
        // Nothing is lost: the window stays open with what the user set.
        prompter_.show({"ERROR!", {error}, platform::Buttons::Ok, platform::Icon::Exclamation});
        return;
    }
    saved_ = prefs;
    accept();
}

}  // namespace lumivex::ui
