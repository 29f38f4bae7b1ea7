/*
 * Builds two framed input panels that start hidden and emit the raw text the user typed when Okay
 * is clicked. OpenNewPanel asks for a segment count, and BoundariesPanel asks for a start and a
 * finish. Each open() fills the boxes, shows the panel and focuses the first box with its text
 * selected, so typing replaces it. Enter in any box clicks Okay. Cancel only hides the panel and
 * emits nothing. Okay does not hide the panel, and the text is passed on unchecked, so whoever
 * connects to accepted must parse it and close the panel.
 */
#include "panels.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumivex::ui {
namespace {
// The same bold caption as panelCaption, but without an object name.
QLabel* titleLabel(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}
}  // namespace

OpenNewPanel::OpenNewPanel(QWidget* parent) : QFrame(parent) {
    setObjectName("fraOpenNew");
    setFrameShape(QFrame::Box);
    auto* v = new QVBoxLayout(this);
    v->addWidget(titleLabel(tr("Open New Session"), this));
    auto* question =
        new QLabel(tr("How many segments do you want inserted into the new segment ?"), this);
    question->setWordWrap(true);
    v->addWidget(question);
    auto* row = new QHBoxLayout;
    number_ = new QLineEdit(this);
    number_->setObjectName("txtNumSegs");
    // The box is five digits wide plus 16 pixels of room, so it stays narrow in its row.
    number_->setMaximumWidth(number_->fontMetrics().horizontalAdvance("00000") + 16);
    question->setBuddy(number_);
    okay_ = new QPushButton(tr("Okay"), this);
    okay_->setObjectName("cmdOpenNewOkay");
    okay_->setDefault(true);
    cancel_ = new QPushButton(tr("Cancel"), this);
    cancel_->setObjectName("cmdOpenNewCancel");
    row->addWidget(number_);
    row->addStretch();
    row->addWidget(okay_);
    row->addWidget(cancel_);
    v->addLayout(row);
    connect(okay_, &QPushButton::clicked, this, [this] { emit accepted(number_->text()); });
    // Enter in the box goes through Okay's click, so both paths emit accepted in the same way.
    connect(number_, &QLineEdit::returnPressed, okay_, &QPushButton::click);
    connect(cancel_, &QPushButton::clicked, this, &QWidget::hide);
    hide();
}

void OpenNewPanel::open() {
    // Each opening starts again from 2, whatever was typed the last time.
    number_->setText("2");
    show();
    number_->setFocus();
    number_->selectAll();
}

BoundariesPanel::BoundariesPanel(QWidget* parent) : QFrame(parent) {
    setObjectName("fraSelctSegs");
    setFrameShape(QFrame::Box);
    auto* g = new QGridLayout(this);
    g->addWidget(titleLabel(tr("Select Segment Boundaries"), this), 0, 0, 1, 4);
    auto* sl = new QLabel(tr("&Start"), this);
    start_ = new QLineEdit(this);
    start_->setObjectName("txtSelStart");
    sl->setBuddy(start_);
    auto* fl = new QLabel(tr("&Finish"), this);
    finish_ = new QLineEdit(this);
    finish_->setObjectName("txtSelFinish");
    fl->setBuddy(finish_);
    okay_ = new QPushButton(tr("Okay"), this);
    okay_->setObjectName("cmdSlctOkay");
    okay_->setDefault(true);
    cancel_ = new QPushButton(tr("Cancel"), this);
    cancel_->setObjectName("cmdSlctCancel");
    g->addWidget(sl, 1, 0);
    g->addWidget(start_, 1, 1);
    g->addWidget(fl, 1, 2);
    g->addWidget(finish_, 1, 3);
    g->addWidget(okay_, 2, 2);
    g->addWidget(cancel_, 2, 3);
    // The panel keeps its controls' size: the boxes hold a segment number,
    // and neither they nor the buttons stretch across the window.
    for (QLineEdit* box : {start_, finish_})
        box->setFixedWidth(box->fontMetrics().horizontalAdvance("88888") + 16);
    // SetFixedSize holds the frame at its layout's size hint, so the panel does not stretch with
    // its parent.
    g->setSizeConstraint(QLayout::SetFixedSize);
    connect(okay_, &QPushButton::clicked, this,
            [this] { emit accepted(start_->text(), finish_->text()); });
    // Enter in either box sends both texts, not just the one being edited.
    connect(start_, &QLineEdit::returnPressed, okay_, &QPushButton::click);
    connect(finish_, &QLineEdit::returnPressed, okay_, &QPushButton::click);
    connect(cancel_, &QPushButton::clicked, this, &QWidget::hide);
    hide();
}

void BoundariesPanel::open(int start, int finish) {
    // The caller's numbers are shown as text, and what comes back through accepted is text as
    // well.
    start_->setText(QString::number(start));
    finish_->setText(QString::number(finish));
    show();
    start_->setFocus();
    start_->selectAll();
}

}  // namespace lumivex::ui
