#pragma once

#include <QFrame>

#include "session/old_format.h"

class QLabel;
class QProgressBar;

namespace lumivex::link {
struct RunView;
}

namespace lumivex::ui {

// fraProgBar1, "File Conversion in Progress": a progress bar, the text
// "Converting file..." and the name of the file being converted. A real-time
// run shows its progress in the same panel, without the caption.
class ConversionPanel : public QFrame, public session::ConversionProgress {
    Q_OBJECT
  public:
    explicit ConversionPanel(QWidget* parent = nullptr);

    // session::ConversionProgress, called by session::convertFolder.
    void started(int total) override;
    void fileStarted(int index, const std::filesystem::path& oldFile) override;
    void finished() override;

    // Shows or hides the panel as a run's view asks.
    void showRunView(const link::RunView& view);

    QLabel* caption() const { return caption_; }
    QLabel* text() const { return text_; }
    QLabel* fileName() const { return fileName_; }
    QProgressBar* bar() const { return bar_; }

  private:
    QLabel* caption_;
    QLabel* text_;
    QLabel* fileName_;
    QProgressBar* bar_;
};

}  // namespace lumivex::ui
