#pragma once

#include <QDialog>
#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/app_folder.h"
#include "platform/file_chooser.h"
#include "platform/prompter.h"
#include "sound/sound_file.h"
#include "sound/sound_send.h"
#include "sound/wave_table.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QStackedWidget;

namespace lumivex::ui {

class ClickLabel;
class WaveGraph;

// frmWaveGen: builds a sound table from four components, shows it as a graph
// or as numbers, keeps it in a sound table file (".snd") or an include file,
// and sends up to four stored tables to the device.
class WaveTableWindow : public QDialog {
    Q_OBJECT
  public:
    // Hands the upload packets of the sound tables to the device link: opens
    // the port at 19200, queues them, waits for them to drain and closes the
    // port. False when they could not be sent (the link has said why).
    using SoundSender = std::function<bool(const std::vector<sound::UploadPacket>&)>;

    // `folder` is the program's folder: the waveshape pictures are read from
    // it and the include files written to it.
    WaveTableWindow(platform::Prompter& prompter, platform::FileChooser& chooser,
                    platform::AppFolder folder, SoundSender send = {}, QWidget* parent = nullptr);

    // With the extra Utilities commands on, the last button saves include
    // files instead of closing the window.
    void setEngineeringMode(bool on);
    bool engineeringMode() const { return engineering_; }
    void setSoundSender(SoundSender send) { send_ = std::move(send); }
    // Run before the send dialog shows (the port opens at upload speed) and
    // after it has closed (the port closes).
    void setSendDialogHooks(std::function<void()> opening, std::function<void()> closed) {
        sendOpening_ = std::move(opening);
        sendClosed_ = std::move(closed);
    }

    // The components as one change, without a generation.
    void setComponents(const std::array<sound::WaveComponent, sound::kComponents>& components);
    // What the controls say now, as the generator reads it.
    sound::WaveSettings settings() const;
    // The table of the last successful generation and its include text.
    const sound::WaveTable& table() const { return table_; }
    const std::string& includeText() const { return include_; }
    int generations() const { return generations_; }
    // The sound file that "Save Sound File" writes; none until one is opened or saved.
    const std::optional<std::filesystem::path>& currentFile() const { return currentFile_; }

    QSlider* amplitudeSlider(int component) const { return amp_[component]; }
    QSlider* phaseSlider(int component) const { return phase_[component]; }
    ClickLabel* picture(int component) const { return pictures_[component]; }
    ClickLabel* shapeChoice(int shape) const { return choices_[shape]; }
    QGroupBox* shapeFrame() const { return shapeFrame_; }
    QLineEdit* tableBox(int index) const { return boxes_[index]; }
    QPushButton* button(int index) const { return buttons_[index]; }
    QGroupBox* includeFrame() const { return includeFrame_; }
    QRadioButton* includeOption(int index) const { return options_[index]; }
    QPushButton* includeCancel() const { return includeCancel_; }
    WaveGraph* graph() const { return graph_; }
    QPlainTextEdit* listing() const { return listing_; }
    bool showingGraph() const;

  public slots:
    // Builds the table from the controls and shows it; with every amplitude at
    // zero it says so and keeps the last table.
    void regenerate();
    void openSoundFile();
    void saveSoundFile();
    void saveSoundFileAs();
    void sendSoundTables();
    void toggleView();
    void cancelOrInclude();
    void saveInclude(int tableNumber);

  private:
    QWidget* buildComponents();
    QWidget* buildShapeChoice();
    QWidget* buildTableArea();
    QWidget* buildIncludeFrame();
    QWidget* buildButtons();
    // Hides "Save As Include File" and gives its room back.
    void hideIncludeFrame();
    void pictureClicked(int component);
    void shapeChosen(int shape);
    void showShape(int component);
    void showGeneration(const sound::Generation& g);
    bool writeRecord(const std::filesystem::path& path);
    // Shows the all-silent message and says true while every amplitude is 0.
    bool refusedWhileSilent();
    platform::ChooserReply openChoice(const platform::ChooserChoice& choice,
                                      std::optional<sound::SoundRecord>& record,
                                      std::filesystem::path& path);
    platform::ChooserReply saveAsChoice(const platform::ChooserChoice& choice);
    platform::ChooserReply sendChoice(const platform::ChooserChoice& choice);
    void rememberFolder(const platform::ChooserResult& result);

    platform::Prompter& prompter_;
    platform::FileChooser& chooser_;
    platform::AppFolder folder_;
    SoundSender send_;
    std::function<void()> sendOpening_;
    std::function<void()> sendClosed_;
    bool engineering_ = false;

    std::array<sound::WaveShape, sound::kComponents> shapes_{};
    sound::WaveTable table_{};
    std::string include_;
    int generations_ = 0;
    // The factor of the last generation and the text the box shows for it.
    double factor_ = 1.0;
    QString factorShown_;
    int heightBeforeInclude_ = 0;
    int selecting_ = -1;  // the component whose shape is being chosen
    bool showingMessage_ = false;
    std::optional<std::filesystem::path> currentFile_;
    std::filesystem::path soundFolder_;  // the folder last shown for sound files
    std::array<QPixmap, 4> shapePictures_;

    std::array<QSlider*, sound::kComponents> amp_{};
    std::array<QSlider*, sound::kComponents> phase_{};
    std::array<QLabel*, sound::kComponents> ampValue_{};
    std::array<QLabel*, sound::kComponents> phaseValue_{};
    std::array<ClickLabel*, sound::kComponents> pictures_{};
    std::array<ClickLabel*, 4> choices_{};
    QGroupBox* shapeFrame_ = nullptr;
    std::array<QLineEdit*, 5> boxes_{};
    QStackedWidget* view_ = nullptr;
    WaveGraph* graph_ = nullptr;
    QPlainTextEdit* listing_ = nullptr;
    std::array<QPushButton*, 6> buttons_{};
    QGroupBox* includeFrame_ = nullptr;
    std::array<QRadioButton*, 4> options_{};
    QPushButton* includeCancel_ = nullptr;
};

}  // namespace lumivex::ui
