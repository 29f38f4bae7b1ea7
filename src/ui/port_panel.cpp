/*
 * Displays a link::PortPanel model as a frame of port options and passes the user's actions on to
 * it. The model holds all of the state: the caption, the option texts, which options are shown,
 * offered, checked or denied, the advice, and the panel's own visibility. It calls onChanged,
 * which redraws the whole frame through showModel. Clicks reach the model only through choose,
 * Okay only through okay(), and open raises the frame and runs the model's probe on the link. The
 * destructor clears onChanged, so the model no longer calls into a destroyed widget.
 */
#include "port_panel.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "panel_caption.h"
#include "special_panel_util.h"

namespace lumivex::ui {

PortPanel::PortPanel(link::Link& link, link::PortPanel& model, QWidget* parent)
    : QFrame(parent), link_(link), model_(model) {
    setObjectName("fraSelctPort");
    setFrameShape(QFrame::Box);
    // As wide as its options, not as the window; wide enough for a device
    // name so that the panel keeps its width while the ports are examined.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    // Sixty pixels over the width of a sample caption leave room for the radio mark and the
    // margins.
    setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("COM4 (/dev/ttyUSB0)")) + 60);
    auto* v = new QVBoxLayout(this);
    caption_ = panelCaption(QString::fromStdString(model_.caption()), "lblSelctPortCaption", this);
    v->addWidget(caption_);
    for (int i = 0; i < link::PortPanel::kPorts; ++i) {
        auto* option = new QRadioButton(QString("COM%1").arg(i + 1), this);
        option->setObjectName(QString("optPortNum_%1").arg(i));
        // The model decides which option is selected; a click is a request.
        option->setAutoExclusive(false);
        connect(option, &QRadioButton::clicked, this, [this, i] { choose(i); });
        options_[static_cast<std::size_t>(i)] = option;
        v->addWidget(option);
    }
    advice_ = new QLabel(this);
    advice_->setObjectName("lblPortAdvice");
    advice_->setWordWrap(true);
    advice_->hide();
    v->addWidget(advice_);
    okay_ = new QPushButton(tr("Okay"), this);
    okay_->setObjectName("Command2");
    okay_->setDefault(true);
    v->addWidget(okay_, 0, Qt::AlignHCenter);
    connect(okay_, &QPushButton::clicked, this, [this] { model_.okay(); });
    model_.onChanged = [this] { showModel(); };
    // The frame takes the model's state at once, rather than keeping the defaults just built.
    showModel();
}

PortPanel::~PortPanel() {
    model_.onChanged = nullptr;
}

bool PortPanel::open() {
    raise();
    return model_.probe(link_);
}

void PortPanel::choose(int index) {
    // Whether probing was on is read before the model handles the click, so only a click made
    // outside probing reports a port.
    const bool probing = model_.probing();
    model_.choose(link_, index);
    // A click while probing is ignored: put the option back as it was.
    showModel();
    // The option index counts from 0 and the port number from 1: optPortNum_2 emits 3.
    if (!probing) emit portChosen(index + 1);
}

void PortPanel::showModel() {
    caption_->setText(QString::fromStdString(model_.caption()));
    QPalette pal = palette();
    // Without a warning, the caption keeps the frame's palette; with one, its text turns dark red.
    if (model_.warningColour()) pal.setColor(QPalette::WindowText, QColor(0xC0, 0x00, 0x00));
    caption_->setPalette(pal);
    for (int i = 0; i < link::PortPanel::kPorts; ++i) {
        QRadioButton* option = options_[static_cast<std::size_t>(i)];
        const std::string& text = model_.optionCaption(i);
        // An empty caption from the model falls back to the plain COMn name.
        QString caption = text.empty() ? QString("COM%1").arg(i + 1) : QString::fromStdString(text);
        if (model_.denied(i)) caption += tr(" - no permission");
        option->setText(caption);
        option->setToolTip(model_.denied(i) ? QString::fromStdString(model_.advice()) : QString());
        option->setVisible(model_.shown(i));
        option->setEnabled(model_.offered(i));
        option->setChecked(model_.selected(i));
    }
    const QString advice = QString::fromStdString(model_.advice());
    advice_->setText(advice.isEmpty() ? QString()
                                      : tr("No permission to open the marked ports. ") + advice);
    advice_->setVisible(!advice.isEmpty());
    // Visibility is compared before and after, so revealInView runs only when the panel has just
    // appeared, not on every redraw.
    const bool wasHidden = isHidden();
    setVisible(model_.visible());
    if (wasHidden && !isHidden()) revealInView(this);
}

}  // namespace lumivex::ui
