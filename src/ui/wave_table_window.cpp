/*
 * Builds the wave table generator dialog: per component a shape picture with amplitude and phase
 * sliders, a graph or text listing of the table, result and input boxes, and buttons to open,
 * save, send and list. Every input change calls regenerate, which reads the widgets through
 * settings, runs sound::generate, and either shows the returned message or passes the Generation
 * to showGeneration, which refreshes table_, include_, the boxes, the graph and, when visible, the
 * listing. Clicking a picture shows the shape choice and records the component in selecting_;
 * choosing a shape stores it and regenerates. In engineering mode the last button opens a frame
 * whose options save numbered include files.
 */
#include "wave_table_window.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "click_label.h"
#include "platform/numtext.h"
#include "sound/sound_include.h"
#include "wave_graph.h"

namespace lumivex::ui {
namespace {

// One per component in slider order, used in the captions and accessible names as "f=".
const char* const kRatioTexts[sound::kComponents] = {"1.0", "1.25", "1.5", "2.0"};
// Indexed like boxes_; only the entries at kCyclesBox and kFactorBox are typed by the user.
const char* const kBoxLabels[5] = {"Max table value", "Min table value", "Number of root cycles",
                                   "Amplification Factor", "Offset value"};
// Indexed like buttons_, whose connections in buildButtons depend on this order.
const char* const kButtonCaptions[6] = {"Open Sound File",       "Save Sound File",
                                        "Save Sound File As...", "Send Sound Tables to Lumivex",
                                        "View Table Values",     "Cancel"};
constexpr int kCyclesBox = 2;
constexpr int kFactorBox = 3;
const QSize kPictureSize(72, 44);

// Range runs from 0 to max, with a tick at every page step.
QSlider* makeSlider(const QString& name, int max, int page, QWidget* parent) {
    auto* s = new QSlider(Qt::Horizontal, parent);
    s->setObjectName(name);
    s->setRange(0, max);
    s->setSingleStep(1);
    s->setPageStep(page);
    s->setTickPosition(QSlider::TicksBelow);
    s->setTickInterval(page);
    s->setMinimumWidth(200);
    return s;
}

// Wide enough for four digits, so the label does not resize as the value changes.
QLabel* valueLabel(QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(l->fontMetrics().horizontalAdvance("8888"));
    return l;
}

}  // namespace

WaveTableWindow::WaveTableWindow(platform::Prompter& prompter, platform::FileChooser& chooser,
                                 platform::AppFolder folder, SoundSender send, QWidget* parent)
    : QDialog(parent),
      prompter_(prompter),
      chooser_(chooser),
      folder_(std::move(folder)),
      send_(std::move(send)) {
    setObjectName("frmWaveGen");
    setWindowTitle("Wave Table Generator");
    shapes_.fill(sound::WaveShape::Sine);
    // The pictures are made once here, before the builders run, because buildComponents and
    // buildShapeChoice read shapePictures_.
    const qreal dpr = qApp->devicePixelRatio();
    // The index is the WaveShape's value, which is how showShape picks a picture from
    // shapePictures_.
    for (int s = 0; s < 4; ++s)
        shapePictures_[s] =
            shapePixmap(static_cast<sound::WaveShape>(s), folder_.dir(), kPictureSize, dpr);

    auto* left = new QVBoxLayout;
    left->addWidget(buildComponents());
    left->addWidget(buildShapeChoice());
    left->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addLayout(left, 0);
    top->addWidget(buildTableArea(), 1);
    auto* root = new QVBoxLayout(this);
    root->addLayout(top, 1);
    root->addWidget(buildIncludeFrame());
    root->addWidget(buildButtons());
    // Runs last, since settings reads every slider and box.
    regenerate();
}

QWidget* WaveTableWindow::buildComponents() {
    auto* frame = new QGroupBox(this);
    frame->setObjectName("fraComponents");
    auto* grid = new QGridLayout(frame);
    for (int i = 0; i < sound::kComponents; ++i) {
        // A gap row after each component keeps its picture apart from the next.
        const int row = i * 3;
        grid->setRowMinimumHeight(row + 2, 6);
        auto* pic = new ClickLabel(frame);
        pic->setObjectName(QString("Image1_%1").arg(i));
        pic->setFixedSize(kPictureSize + QSize(4, 4));
        pic->setAlignment(Qt::AlignCenter);
        pic->setFrameShape(QFrame::Box);
        pic->setFocusPolicy(Qt::TabFocus);
        pic->setCursor(Qt::PointingHandCursor);
        pictures_[i] = pic;
        connect(pic, &ClickLabel::clicked, this, [this, i] { pictureClicked(i); });
        grid->addWidget(pic, row, 0, 2, 1, Qt::AlignVCenter);
        // Needs pictures_[i] set just above.
        showShape(i);

        amp_[i] = makeSlider(QString("sldAmp_%1").arg(i), sound::kMaxAmplitude, 10, frame);
        phase_[i] = makeSlider(QString("sldPhase_%1").arg(i), sound::kPhaseSteps - 1, 16, frame);
        ampValue_[i] = valueLabel(frame);
        phaseValue_[i] = valueLabel(frame);
        auto* ampCaption = new QLabel(QString("Amplitude f=%1").arg(kRatioTexts[i]), frame);
        auto* phaseCaption = new QLabel(QString("Phase f=%1").arg(kRatioTexts[i]), frame);
        ampCaption->setBuddy(amp_[i]);
        phaseCaption->setBuddy(phase_[i]);
        grid->addWidget(ampCaption, row, 1);
        grid->addWidget(amp_[i], row, 2);
        grid->addWidget(ampValue_[i], row, 3);
        grid->addWidget(phaseCaption, row + 1, 1);
        grid->addWidget(phase_[i], row + 1, 2);
        grid->addWidget(phaseValue_[i], row + 1, 3);

        // Set before the connections below, so the starting value triggers no generation and its
        // label is set by hand.
        amp_[i]->setValue(sound::kMaxAmplitude);
        ampValue_[i]->setNum(amp_[i]->value());
        phaseValue_[i]->setNum(0);
        // Each step of a dragged slider regenerates and repaints the graph.
        connect(amp_[i], &QSlider::valueChanged, this, [this, i](int v) {
            ampValue_[i]->setNum(v);
            regenerate();
        });
        connect(phase_[i], &QSlider::valueChanged, this, [this, i](int v) {
            phaseValue_[i]->setNum(v);
            regenerate();
        });
    }
    auto* hint = new QLabel("Click on picture to change waveshape", frame);
    grid->addWidget(hint, sound::kComponents * 3, 0, 1, 4);
    grid->setVerticalSpacing(4);
    grid->setColumnStretch(2, 1);
    return frame;
}

QWidget* WaveTableWindow::buildShapeChoice() {
    shapeFrame_ = new QGroupBox("Select Waveform", this);
    shapeFrame_->setObjectName("fraSelectWave");
    auto* row = new QHBoxLayout(shapeFrame_);
    for (int s = 0; s < 4; ++s) {
        auto* c = new ClickLabel(shapeFrame_);
        const auto shape = static_cast<sound::WaveShape>(s);
        c->setObjectName(QString("imgShape_%1").arg(s));
        c->setPixmap(shapePictures_[s]);
        c->setFixedSize(kPictureSize + QSize(4, 4));
        c->setAlignment(Qt::AlignCenter);
        c->setFrameShape(QFrame::Box);
        c->setFocusPolicy(Qt::TabFocus);
        c->setCursor(Qt::PointingHandCursor);
        c->setToolTip(QString::fromStdString(std::string(sound::shapeName(shape))));
        c->setAccessibleName(c->toolTip());
        choices_[s] = c;
        connect(c, &ClickLabel::clicked, this, [this, s] { shapeChosen(s); });
        row->addWidget(c);
    }
    row->addStretch(1);
    // Hidden until a component's picture is clicked.
    shapeFrame_->hide();
    return shapeFrame_;
}

QWidget* WaveTableWindow::buildTableArea() {
    auto* area = new QWidget(this);
    auto* v = new QVBoxLayout(area);
    v->setContentsMargins(0, 0, 0, 0);
    view_ = new QStackedWidget(area);
    graph_ = new WaveGraph(view_);
    graph_->setObjectName("picGraph");
    listing_ = new QPlainTextEdit(view_);
    listing_->setObjectName("txtTableValues");
    listing_->setReadOnly(true);
    listing_->setLineWrapMode(QPlainTextEdit::NoWrap);
    listing_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Room for the whole listing: 16 lines of 16 values, no scrolling needed.
    const QFontMetrics fm(listing_->font());
    const int frame = 2 * listing_->frameWidth() + 2 * 4 + 8;
    const int scroll = listing_->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    listing_->setMinimumSize(fm.horizontalAdvance(QString(73, '8')) + frame + scroll,
                             fm.lineSpacing() * 17 + frame + scroll);
    view_->addWidget(graph_);
    view_->addWidget(listing_);
    v->addWidget(view_, 1);

    auto* grid = new QGridLayout;
    for (int k = 0; k < 5; ++k) {
        auto* box = new QLineEdit(area);
        box->setObjectName(QString("Text2_%1").arg(k));
        box->setMinimumWidth(box->fontMetrics().horizontalAdvance("-8888") + 16);
        box->setMaximumWidth(box->fontMetrics().horizontalAdvance("88888888") + 16);
        // Only the cycles and factor boxes are editable; the rest show results, and the typed two
        // regenerate on Enter or loss of focus.
        const bool typed = k == kCyclesBox || k == kFactorBox;
        box->setReadOnly(!typed);
        if (typed) connect(box, &QLineEdit::editingFinished, this, &WaveTableWindow::regenerate);
        auto* label = new QLabel(kBoxLabels[k], area);
        label->setBuddy(box);
        // Results on the left, the two numbers the user sets on the right.
        const int col = typed ? 3 : 0;
        // Worked placement: box 0 row 0 col 0, box 1 row 1 col 0, box 4 row 2 col 0, box 2 row 0
        // col 3, box 3 row 1 col 3.
        const int row = k == kCyclesBox ? 0 : k == kFactorBox ? 1 : (k == 4 ? 2 : k);
        grid->addWidget(label, row, col);
        grid->addWidget(box, row, col + 1);
        boxes_[k] = box;
    }
    // Column 2 is the gap between the result and typed columns.
    grid->setColumnMinimumWidth(2, 12);
    grid->setColumnStretch(5, 1);
    // Starting values the constructor's first regenerate reads.
    boxes_[kCyclesBox]->setText("4");
    boxes_[kFactorBox]->setText("1.0");
    boxes_[4]->setText("0");
    v->addLayout(grid);
    return area;
}

QWidget* WaveTableWindow::buildIncludeFrame() {
    includeFrame_ = new QGroupBox("Save As Include File", this);
    includeFrame_->setObjectName("fraIncFile");
    auto* row = new QHBoxLayout(includeFrame_);
    for (int n = 0; n < 4; ++n) {
        auto* o = new QRadioButton(QString("SoundTable %1").arg(n + 1), includeFrame_);
        o->setObjectName(QString("Option1_%1").arg(n));
        // Each option is a command, not a lasting choice.
        o->setAutoExclusive(false);
        connect(o, &QRadioButton::clicked, this, [this, n, o] {
            // Unchecking at once makes the option act as a one-shot command; saveInclude gets the
            // table number counted from 1.
            o->setChecked(false);
            saveInclude(n + 1);
        });
        options_[n] = o;
        row->addWidget(o);
    }
    row->addStretch(1);
    includeCancel_ = new QPushButton("Cancel", includeFrame_);
    includeCancel_->setObjectName("Command2");
    connect(includeCancel_, &QPushButton::clicked, this, &WaveTableWindow::hideIncludeFrame);
    row->addWidget(includeCancel_);
    includeFrame_->hide();
    return includeFrame_;
}

QWidget* WaveTableWindow::buildButtons() {
    auto* box = new QWidget(this);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    for (int k = 0; k < 6; ++k) {
        auto* b = new QPushButton(kButtonCaptions[k], box);
        b->setObjectName(QString("Command1_%1").arg(k));
        // No button becomes the dialog's default, so Enter that finishes a typed box does not also
        // press one.
        b->setAutoDefault(false);
        buttons_[k] = b;
        // k/3 and k%3 put buttons 0 to 2 on the first row and 3 to 5 on the second.
        grid->addWidget(b, k / 3, k % 3);
    }
    connect(buttons_[0], &QPushButton::clicked, this, &WaveTableWindow::openSoundFile);
    connect(buttons_[1], &QPushButton::clicked, this, &WaveTableWindow::saveSoundFile);
    connect(buttons_[2], &QPushButton::clicked, this, &WaveTableWindow::saveSoundFileAs);
    connect(buttons_[3], &QPushButton::clicked, this, &WaveTableWindow::sendSoundTables);
    connect(buttons_[4], &QPushButton::clicked, this, &WaveTableWindow::toggleView);
    connect(buttons_[5], &QPushButton::clicked, this, &WaveTableWindow::cancelOrInclude);
    return box;
}

void WaveTableWindow::setEngineeringMode(bool on) {
    engineering_ = on;
    // The last button cancels outside engineering mode and opens the include frame in it.
    buttons_[5]->setText(on ? "Save As Include File" : "Cancel");
    if (!on) hideIncludeFrame();
}

void WaveTableWindow::hideIncludeFrame() {
    // An already hidden frame returns early, so the saved height is not applied twice.
    if (includeFrame_->isHidden()) return;
    includeFrame_->hide();
    // The window gives back the room the frame took.
    if (heightBeforeInclude_ > 0) {
        // Activating the layout first makes minimumSizeHint reflect the hidden frame; the height
        // never goes below it.
        layout()->activate();
        resize(width(), std::max(heightBeforeInclude_, minimumSizeHint().height()));
    }
}

bool WaveTableWindow::showingGraph() const {
    return view_->currentWidget() == graph_;
}

sound::WaveSettings WaveTableWindow::settings() const {
    sound::WaveSettings s;
    for (int i = 0; i < sound::kComponents; ++i) {
        // Sliders, shapes and boxes are read fresh at each generation, so no copy of the settings
        // is kept.
        s.components[i].amplitude = amp_[i]->value();
        s.components[i].phase = phase_[i]->value();
        s.components[i].shape = shapes_[i];
    }
    s.cycles = platform::leadingNumber(boxes_[kCyclesBox]->text().toStdString());
    // The box shows the factor rounded; unless the user typed another, the
    // next generation starts from the exact one.
    const QString shown = boxes_[kFactorBox]->text();
    // If a generation's exact factor 1.2345 is shown rounded as some text, an untouched box still
    // matches factorShown_ and 1.2345 is used; any typed change is parsed instead.
    s.factor = shown == factorShown_ ? factor_ : platform::leadingNumber(shown.toStdString());
    return s;
}

void WaveTableWindow::regenerate() {
    const sound::WaveSettings s = settings();
    auto result = sound::generate(s);
    // generate returns either a message for settings it cannot use or a Generation.
    if (const auto* message = std::get_if<platform::Message>(&result)) {
        // The box takes the focus from a typed box, which asks for another
        // generation: one message is enough.
        if (showingMessage_) return;
        // While the message box is open, the table and boxes keep the last good generation.
        showingMessage_ = true;
        prompter_.show(*message);
        showingMessage_ = false;
        return;
    }
    showGeneration(std::get<sound::Generation>(result));
}

void WaveTableWindow::showGeneration(const sound::Generation& g) {
    table_ = g.table;
    // The include text is made for every generation so the listing and saves have it ready.
    include_ = sound::includeText(g.table);
    ++generations_;
    boxes_[0]->setText(QString::number(g.maxValue));
    boxes_[1]->setText(QString::number(g.minValue));
    // A count the generator could not use (0, or beyond its range) is shown
    // as the count it did use, so the box never disagrees with the table.
    const double typed = platform::leadingNumber(boxes_[kCyclesBox]->text().toStdString());
    // Typed "4.4" rounds to 4 and is left as typed if the generator used 4; typed "0" is replaced
    // by whatever count the generator reports.
    if (platform::roundHalfEven(typed) != g.cycles)
        boxes_[kCyclesBox]->setText(QString::number(g.cycles));
    factor_ = g.factor;
    // Kept so settings can tell an untouched factor box from a typed one.
    factorShown_ = QString::fromStdString(sound::factorText(g.factor));
    boxes_[kFactorBox]->setText(factorShown_);
    boxes_[4]->setText(QString::number(g.offset));
    graph_->setTable(g.table);
    // The listing is refreshed only while shown; toggleView regenerates after switching, so it is
    // current when it appears.
    if (!showingGraph()) listing_->setPlainText(QString::fromStdString(include_));
}

void WaveTableWindow::toggleView() {
    const bool toListing = showingGraph();
    // The cast gives the two branches one type.
    view_->setCurrentWidget(toListing ? static_cast<QWidget*>(listing_) : graph_);
    buttons_[4]->setText(toListing ? "View Graph" : "View Table Values");
    regenerate();
}

void WaveTableWindow::showShape(int component) {
    pictures_[component]->setPixmap(shapePictures_[static_cast<int>(shapes_[component])]);
    const QString name = QString::fromStdString(std::string(sound::shapeName(shapes_[component])));
    pictures_[component]->setToolTip(name);
    pictures_[component]->setAccessibleName(
        QString("Waveshape f=%1: %2").arg(kRatioTexts[component], name));
}

void WaveTableWindow::pictureClicked(int component) {
    // A second click on the same picture puts the choice away unused.
    if (shapeFrame_->isVisible() && selecting_ == component) {
        shapeFrame_->hide();
        selecting_ = -1;
        return;
    }
    selecting_ = component;
    for (int i = 0; i < sound::kComponents; ++i)
        pictures_[i]->setLineWidth(i == component ? 3 : 1);
    shapeFrame_->show();
}

void WaveTableWindow::shapeChosen(int shape) {
    // A choice made with no component selected does nothing.
    if (selecting_ < 0) return;
    shapes_[selecting_] = static_cast<sound::WaveShape>(shape);
    showShape(selecting_);
    pictures_[selecting_]->setLineWidth(1);
    selecting_ = -1;
    shapeFrame_->hide();
    regenerate();
}

void WaveTableWindow::setComponents(
    const std::array<sound::WaveComponent, sound::kComponents>& components) {
    // Set as one change: in between, the sliders could all read zero.
    for (int i = 0; i < sound::kComponents; ++i) {
        // Blocking stops each slider from regenerating, so the value labels are set directly
        // instead.
        QSignalBlocker a(amp_[i]), p(phase_[i]);
        amp_[i]->setValue(components[i].amplitude);
        phase_[i]->setValue(components[i].phase);
        ampValue_[i]->setNum(amp_[i]->value());
        phaseValue_[i]->setNum(phase_[i]->value());
        shapes_[i] = components[i].shape;
        showShape(i);
    }
}

void WaveTableWindow::cancelOrInclude() {
    if (!engineering_) {
        // Outside engineering mode the last button closes the dialog as rejected.
        reject();
        return;
    }
    // The height is saved only when the frame opens, so hideIncludeFrame returns to the size
    // before it.
    if (includeFrame_->isHidden()) heightBeforeInclude_ = height();
    includeFrame_->show();
}

}  // namespace lumivex::ui
