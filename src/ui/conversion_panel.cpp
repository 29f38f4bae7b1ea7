#include "conversion_panel.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <algorithm>

#include "link/runner.h"
#include "panel_caption.h"
#include "special_panel_util.h"

namespace lumivex::ui {

ConversionPanel::ConversionPanel(QWidget* parent) : QFrame(parent) {
    setObjectName("fraProgBar1");
    setFrameShape(QFrame::Box);
    auto* v = new QVBoxLayout(this);
    caption_ = panelCaption(tr("File Conversion in Progress"), "lblProgBarCaption", this);
    v->addWidget(caption_);
    bar_ = new QProgressBar(this);
    bar_->setObjectName("ProgressBar1");
    bar_->setTextVisible(false);
    bar_->setMinimumWidth(280);
    v->addWidget(bar_);
    text_ = new QLabel(this);
    text_->setObjectName("lblProgText");
    v->addWidget(text_);
    fileName_ = new QLabel(this);
    fileName_->setObjectName("lblProgFile");
    // Long paths are cut in the middle rather than widening the panel.
    fileName_->setMinimumWidth(280);
    fileName_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    v->addWidget(fileName_);
    hide();
}

void ConversionPanel::started(int total) {
    caption_->show();
    fileName_->show();
    bar_->setRange(0, total > 0 ? total : 1);
    bar_->setValue(0);
    text_->setText(tr("Converting file..."));
    fileName_->clear();
    fileName_->setToolTip({});
    show();
    raise();
    // Below the session in the window: scrolled into view, or the user would
    // not see the conversion going on.
    revealInView(this);
}

void ConversionPanel::fileStarted(int index, const std::filesystem::path& oldFile) {
    const QString name = QString::fromStdString(oldFile.filename().string());
    const QString full = QString::fromStdString(oldFile.string());
    fileName_->setText(fileName_->fontMetrics().elidedText(
        name, Qt::ElideMiddle, std::max(fileName_->width(), fileName_->minimumWidth())));
    fileName_->setToolTip(full);
    bar_->setValue(std::min(index, bar_->maximum()));
    // The conversion runs on this thread: let the panel paint before the
    // file's questions and work. Input waits, so no second command starts
    // in the middle of a conversion.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ConversionPanel::finished() {
    hide();
}

void ConversionPanel::showRunView(const link::RunView& view) {
    if (!view.progressShown) {
        hide();
        return;
    }
    // A run shows only its bar and text, small enough to sit over the
    // session's times.
    caption_->hide();
    fileName_->hide();
    fileName_->clear();
    fileName_->setToolTip({});
    bar_->setRange(0, 100);
    bar_->setValue(std::clamp(view.progressValue, 0, 100));
    text_->setText(QString::fromStdString(view.progressText));
    if (isHidden()) {
        show();
        raise();
        // Once when the run starts: afterwards the user may scroll away. Only
        // up or down: the run buttons beside it stay in their column.
        revealInView(this, true);
    }
}

}  // namespace lumivex::ui
