#include "overlay_area.h"

#include <QEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace lumivex::ui {
namespace {
// The gap kept above a stop, as between the frames of the column.
constexpr int kGap = 6;
// Below this a panel would be too small to use: it then covers more.
constexpr int kLeastHeight = 120;
}  // namespace

OverlayArea::OverlayArea(QWidget* slot, QWidget* over, QVector<Stop> stops, Short whenShort,
                         QWidget* parent)
    : QScrollArea(parent),
      slot_(slot),
      over_(over),
      stops_(std::move(stops)),
      whenShort_(whenShort) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    // Not a stop of its own in the tab order: its panels' controls are.
    setFocusPolicy(Qt::NoFocus);
    content_ = new QWidget;
    auto* layout = new QVBoxLayout(content_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addStretch(1);
    setWidget(content_);
    // What lies below must not show through.
    viewport()->setBackgroundRole(QPalette::Window);
    viewport()->setAutoFillBackground(true);
    content_->setAutoFillBackground(true);
    slot_->hide();
    hide();
    over_->installEventFilter(this);
    content_->installEventFilter(this);
    for (const Stop& s : stops_)
        s.widget->installEventFilter(this);
}

void OverlayArea::addPanel(QWidget* panel) {
    auto* layout = static_cast<QVBoxLayout*>(content_->layout());
    layout->insertWidget(layout->count() - 1, panel);
    panel->installEventFilter(this);
    panels_.push_back(panel);
}

bool OverlayArea::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
            // A panel is there, or gone, at once; where it sits exactly is
            // known once the layouts have run.
            place();
            placeLater();
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::LayoutRequest:
            if (isVisible() || !slot_->isHidden()) placeLater();
            break;
        default:
            break;
    }
    return QScrollArea::eventFilter(watched, event);
}

void OverlayArea::placeLater() {
    if (pending_) return;
    pending_ = true;
    QTimer::singleShot(0, this, [this] {
        pending_ = false;
        place();
    });
}

void OverlayArea::place() {
    const bool open =
        std::any_of(panels_.begin(), panels_.end(), [](QWidget* p) { return !p->isHidden(); });
    if (!open) {
        hide();
        slot_->hide();
        return;
    }
    content_->layout()->activate();
    const int wanted = content_->sizeHint().height();
    QWidget* parent = parentWidget();
    const bool stopsShown = std::all_of(stops_.begin(), stops_.end(), [parent](const Stop& s) {
        return s.widget->isVisibleTo(parent);
    });
    // The whole room down to a stop, so that the panel's edge runs between
    // the frames below, not through one of them.
    const QPoint top = over_->mapTo(parent, QPoint(0, 0));
    int room = 0;
    for (const Stop& s : stops_) {
        const int edge = s.below ? s.widget->mapTo(parent, QPoint(0, s.widget->height())).y()
                                 : s.widget->mapTo(parent, QPoint(0, 0)).y() - kGap;
        room = edge - top.y();
        if (room >= wanted) break;
    }
    QRect area;
    if (stopsShown && (room >= wanted || whenShort_ == Short::Scroll)) {
        slot_->hide();
        if (room < wanted) room = std::max(room, kLeastHeight);
        area = QRect(top, QSize(over_->width(), room));
    } else {
        slot_->setFixedHeight(wanted);
        slot_->show();
        area = QRect(slot_->mapTo(parent, QPoint(0, 0)), QSize(over_->width(), wanted));
    }
    if (geometry() != area) setGeometry(area);
    show();
    raise();
}

}  // namespace lumivex::ui
