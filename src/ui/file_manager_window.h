#pragma once

#include <QDialog>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "album/album.h"
#include "album/code_upload.h"
#include "album/session_image.h"
#include "album/upload_dialog.h"
#include "platform/app_folder.h"
#include "platform/event_pump.h"
#include "platform/file_chooser.h"
#include "platform/prompter.h"
#include "sound/sound_send.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace lumivex::link {
class UploadProgress;
}

namespace lumivex::ui {

// frmFileManager: the program's one file dialog. The caller's mode gives the
// caption of the action button (cmdFileOption), which selects what it does.
// Drives are "/" and the mounted volumes; the folder list enters folders; the
// file list shows the files matching the mode's pattern in any letter case.
//
// Besides plain file choices it manages albums (the list of sessions uploaded
// together), the send list of sound tables, the sections of a code upload and
// shows the progress of an upload. Actions that wait on the device run inside
// the dialog; while one runs, the controls that would change what it reads
// are held, and closing the window asks it to stop.
class FileManagerWindow : public QDialog, public album::UploadDialog, public album::AlbumHost {
    Q_OBJECT
  public:
    explicit FileManagerWindow(QWidget* parent = nullptr);
    ~FileManagerWindow() override;

    platform::ChooserResult run(const platform::ChooserSetup& setup,
                                const platform::ChooserAction& onAction) override;

    // The folder shown, kept from one use of the dialog to the next.
    const std::filesystem::path& folder() const { return folder_; }
    void setFolder(const std::filesystem::path& folder);

    // The mode the action button's caption names now.
    std::optional<platform::ChooserMode> mode() const override;
    void setMode(platform::ChooserMode mode);
    // The file list's pattern ("*.LX2", or a missing session's name).
    void setPattern(const QString& pattern);
    const QString& pattern() const { return pattern_; }

    // ---- what the album modes need ------------------------------------------
    // The program's folder (for "New.LA2" and the album's temporary file), the
    // message boxes and the event pump that keeps the window alive while a
    // missing session is waited for. Without them the album frame stays empty.
    void setAlbumServices(platform::AppFolder appFolder, platform::Prompter& prompter,
                          platform::EventPump& pump);
    void clearAlbumServices();
    // Runs when the user closes the window while an action runs inside it (an
    // upload, an album load), so its waits end at once. A window closed while
    // idle stops nothing.
    std::function<void()> onClosing;
    // Whether the device link has been asked to stop; it ends a wait for the
    // user too.
    std::function<bool()> stopRequested;

    // ---- album::UploadDialog -------------------------------------------------
    bool dialogShown() const override { return isVisible(); }
    std::filesystem::path dialogFolder() const override { return folder_; }
    void setStatus(const std::string& text) override;
    album::Album* album() override { return album_.get(); }
    // "Open Album" / "Open (New) Album": starts the new album for an empty name
    // box, else loads the album named in the folder shown, asking about
    // sessions that cannot be found.
    album::LoadResult openAlbum(std::string_view nameBox) override;
    // The album frame is shown beside the file list, which shows sessions.
    void showAlbumForUpload(bool includeFile) override;
    void refreshAlbum() override;
    void openNamedAlbumWhenShown() override;
    void hideSendPrimary() override;
    std::optional<album::Area> pressedArea() const override { return pressed_; }
    // Where the last send went: Utility for a click on the action button,
    // Primary after cmdSendPrimary's question was answered Yes.
    album::Area uploadTarget() const override { return target_; }
    void setUploadTarget(album::Area area) override { target_ = area; }
    // The sections chkData2Send asks the code upload to send.
    album::CodeBoxes codeBoxes() const override;
    bool closedByUser() const override { return closedByUser_; }
    // The sound files in the send list, in list order.
    std::vector<std::filesystem::path> sendList() const { return sendList_.files(); }
    // A line under the lists telling what the last action did.
    void setStatusText(const QString& text);

    // Whether an action runs inside the dialog now.
    bool actionRunning() const { return actionDepth_ > 0; }

    // "Upload in Progress": the timer shows the upload's state after each tick.
    void showUploadProgress(const link::UploadProgress& progress);

    // The window's height for a mode, in twips (0: no height of its own).
    static int modeHeightTwips(platform::ChooserMode mode);

    // ---- album::AlbumHost ---------------------------------------------------
    std::filesystem::path folderShown() const override { return folder_; }
    bool useAsDefault() const override;
    album::Resolution resolveMissing(const album::MissingSession& missing) override;
    void resolvingEnded() override;
    bool resolving() const { return awaitingChoice_; }

    // ---- controls -----------------------------------------------------------
    QListWidget* fileList() const { return files_; }
    QListWidget* folderList() const { return folders_; }
    QLineEdit* nameBox() const { return name_; }
    QLineEdit* renameBox() const { return rename_; }
    QPushButton* actionButton() const { return action_; }
    QPushButton* cancelButton() const { return cancel_; }
    QComboBox* driveList() const { return drives_; }
    QFrame* albumFrame() const { return albumFrame_; }
    QLineEdit* albumNameBox() const { return albumName_; }
    QListWidget* albumList() const { return albumList_; }
    QPushButton* addToListButton() const { return add_; }
    QPushButton* cutButton() const { return cut_; }
    QPushButton* saveAlbumButton() const { return saveAlbum_; }
    QLabel* sizeLabel(int index) const { return sizes_[index]; }
    QCheckBox* useAsDefaultBox() const { return useAsDefault_; }
    QPlainTextEdit* findSessionBox() const { return findSession_; }
    QPushButton* sendPrimaryButton() const { return sendPrimary_; }
    QGroupBox* sendDataFrame() const { return sendData_; }
    QCheckBox* dataToSendBox(int index) const { return dataBoxes_[index]; }
    QGroupBox* sendSoundFrame() const { return sendSound_; }
    QListWidget* filesToSendList() const { return sendFiles_; }
    QPushButton* addToSendListButton() const { return addSend_; }
    QPushButton* removeFromSendListButton() const { return removeSend_; }
    QPushButton* clearSendListButton() const { return clearSend_; }
    QGroupBox* progressFrame() const { return progress_; }
    QLabel* progressLabel() const { return progressLabel_; }
    QProgressBar* progressBar() const { return progressBar_; }
    QLabel* statusLabel() const { return status_; }

    // Whether a name matches one of the patterns ("*.LX2;*.lmx"), ignoring case.
    static bool matchesPattern(const QString& name, const QString& patterns);

  public slots:
    // The action button pressed without the mouse (Enter in a box, a
    // double-click on a file): the upload target stays the one used last.
    void pressAction();
    void reject() override;

  signals:
    void folderChanged(const QString& folder);

  private:
    void buildAlbumFrame();
    void buildSendFrames();
    void buildProgressFrame();
    void refreshLists();
    void fillDrives();
    void onFileActivated(QListWidgetItem* item);
    void onFileChanged(QListWidgetItem* item);
    void clickAction();
    void clickSendPrimary();
    void press(std::optional<album::Area> area);
    void runAction(std::optional<album::Area> area);
    void addToAlbum();
    void cutFromAlbum();
    void saveAlbum();
    void addToSendList();
    void removeFromSendList();
    void clearSendList();
    void refreshSendList();
    void resetForMode(const platform::ChooserSetup& setup);
    void updateSideColumn();
    // The width a mode opens at: the lists alone, or the lists and the column beside them.
    int modeWidth() const;
    static constexpr int kPlainWidth = 640;
    static constexpr int kPlainHeight = 440;
    void changeDrive(int index);
    void selectDriveOf(const std::filesystem::path& folder);
    void setActionCaption(const QString& caption);
    void applyHeight(platform::ChooserMode mode);
    void updateEnabled();
    bool albumEditable() const;
    int twips(double value) const;

    std::filesystem::path folder_;
    QString pattern_;
    platform::ChooserAction onAction_;
    platform::ChooserResult result_;

    // album services
    std::optional<platform::AppFolder> appFolder_;
    platform::Prompter* prompter_ = nullptr;
    platform::EventPump* pump_ = nullptr;
    std::unique_ptr<album::Album> album_;
    album::ResolutionWait resolution_;
    QString captionBeforeResolving_;
    QString patternBeforeResolving_;
    album::Area target_ = album::Area::Utility;
    std::optional<album::Area> pressed_;
    sound::SoundSendList sendList_;
    bool awaitingChoice_ = false;
    int actionDepth_ = 0;
    bool closedByUser_ = false;

    QComboBox* drives_;
    QLabel* path_;
    QListWidget* folders_;
    QListWidget* files_;
    QLineEdit* name_;
    QLabel* renameLabel_;
    QLineEdit* rename_;
    QPushButton* action_;
    QPushButton* sendPrimary_;
    QPushButton* cancel_;

    QFrame* albumFrame_ = nullptr;
    QWidget* side_ = nullptr;
    QLineEdit* albumName_ = nullptr;
    QListWidget* albumList_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* cut_ = nullptr;
    QPushButton* saveAlbum_ = nullptr;
    QLabel* sizes_[2] = {};
    QCheckBox* useAsDefault_ = nullptr;
    QPlainTextEdit* findSession_ = nullptr;

    QGroupBox* sendData_ = nullptr;
    QCheckBox* dataBoxes_[4] = {};
    QGroupBox* sendSound_ = nullptr;
    QListWidget* sendFiles_ = nullptr;
    QPushButton* addSend_ = nullptr;
    QPushButton* removeSend_ = nullptr;
    QPushButton* clearSend_ = nullptr;

    QGroupBox* progress_ = nullptr;
    QLabel* progressLabel_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
    QLabel* status_ = nullptr;
};

}  // namespace lumivex::ui
