// The file manager window's album frame, send panels and upload progress.
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "app_context.h"
#include "file_manager_window.h"
#include "link/upload_progress.h"
#include "platform/numtext.h"
#include "qt_text.h"
#include "session/file_name.h"

namespace lumivex::ui {
namespace fs = std::filesystem;
using platform::ChooserMode;

namespace {

// Indexes 0..2 are the code sections read by codeBoxes(); index 3 starts unchecked in
// resetForMode.
const char* const kDataCaptions[4] = {"Send Session Data", "Send New Code",
                                      "Send Default User Preferences", "Reload Sound Tables"};

// A size label's number with its unit; an empty label stays empty.
QString withUnit(const std::string& bytes) {
    // For example, "1234" becomes "1234 bytes", while an empty string gives an empty QString, so a
    // cleared label stays blank.
    return bytes.empty() ? QString() : QObject::tr("%1 bytes").arg(qs(bytes));
}

}  // namespace

// ---- building ---------------------------------------------------------------

void FileManagerWindow::buildAlbumFrame() {
    albumFrame_ = new QFrame(this);
    albumFrame_->setObjectName("fraAlbumMngr");
    albumFrame_->setFrameShape(QFrame::StyledPanel);
    auto* box = new QVBoxLayout(albumFrame_);
    auto* nameRow = new QHBoxLayout;
    auto* caption = new QLabel(tr("ALBUM NAME:"), albumFrame_);
    caption->setObjectName("lblAlbumName");
    albumName_ = new QLineEdit(albumFrame_);
    albumName_->setObjectName("txtAlbmName");
    caption->setBuddy(albumName_);
    nameRow->addWidget(caption);
    nameRow->addWidget(albumName_, 1);
    box->addLayout(nameRow);
    albumList_ = new QListWidget(albumFrame_);
    albumList_->setObjectName("lstAlbum");
    box->addWidget(albumList_, 1);
    add_ = new QPushButton(tr("Add to List"), albumFrame_);
    add_->setObjectName("cmdAdd2List");
    cut_ = new QPushButton(tr("Cut From List"), albumFrame_);
    cut_->setObjectName("cmdCut");
    saveAlbum_ = new QPushButton(tr("Save Album List"), albumFrame_);
    saveAlbum_->setObjectName("cmdSaveAlbm");
    // Pressing Return in the album name box saves through returnPressed, not through one of these
    // buttons.
    for (QPushButton* b : {add_, cut_, saveAlbum_})
        b->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add_);
    buttons->addWidget(cut_);
    box->addLayout(buttons);
    box->addWidget(saveAlbum_);
    auto* sizes = new QGridLayout;
    const char* captions[2] = {"Size of selected file", "Size of all files"};
    for (int i = 0; i < 2; ++i) {
        auto* c = new QLabel(tr(captions[i]), albumFrame_);
        c->setObjectName(QString("lblSizeCaption_%1").arg(i));
        sizes_[i] = new QLabel(albumFrame_);
        sizes_[i]->setObjectName(QString("Label10_%1").arg(i));
        sizes_[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The label is at least six digits wide, so sizes line up on the right.
        sizes_[i]->setMinimumWidth(sizes_[i]->fontMetrics().horizontalAdvance("888888"));
        sizes_[i]->setFrameShape(QFrame::Panel);
        sizes_[i]->setFrameShadow(QFrame::Sunken);
        sizes->addWidget(c, i, 0);
        sizes->addWidget(sizes_[i], i, 1);
    }
    box->addLayout(sizes);
    // The frame stays hidden until showAlbumForUpload or resolveMissing shows it.
    albumFrame_->hide();

    connect(add_, &QPushButton::clicked, this, &FileManagerWindow::addToAlbum);
    connect(cut_, &QPushButton::clicked, this, &FileManagerWindow::cutFromAlbum);
    connect(saveAlbum_, &QPushButton::clicked, this, &FileManagerWindow::saveAlbum);
    // Activating an entry cuts it. While a missing-session choice is pending, cutFromAlbum answers
    // with DeleteFromAlbum instead.
    connect(albumList_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem*) { cutFromAlbum(); });
    connect(albumList_, &QListWidget::currentRowChanged, this, [this](int row) {
        // Row -1 comes from clearing the list, and the model's own row needs no new select. Both
        // are skipped.
        if (!album_ || row < 0 || row == album_->selected()) return;
        album_->select(row);
        sizes_[0]->setText(withUnit(album_->sizeLabels().selectedFile));
    });
    connect(albumName_, &QLineEdit::returnPressed, this, &FileManagerWindow::saveAlbum);
}

void FileManagerWindow::buildSendFrames() {
    sendData_ = new QGroupBox(tr("Send Data to Lumivex"), this);
    sendData_->setObjectName("fraSendData");
    auto* data = new QVBoxLayout(sendData_);
    for (int i = 0; i < 4; ++i) {
        dataBoxes_[i] = new QCheckBox(tr(kDataCaptions[i]), sendData_);
        dataBoxes_[i]->setObjectName(QString("chkData2Send_%1").arg(i));
        data->addWidget(dataBoxes_[i]);
    }
    sendData_->hide();

    sendSound_ = new QGroupBox(tr("Sound tables to send"), this);
    sendSound_->setObjectName("fraSendSoundData");
    auto* sound = new QVBoxLayout(sendSound_);
    sendFiles_ = new QListWidget(sendSound_);
    sendFiles_->setObjectName("lstFiles2Send");
    sound->addWidget(sendFiles_, 1);
    addSend_ = new QPushButton(tr("Add to list"), sendSound_);
    addSend_->setObjectName("Command1");
    removeSend_ = new QPushButton(tr("Remove from list"), sendSound_);
    removeSend_->setObjectName("cmdCutFromList");
    clearSend_ = new QPushButton(tr("Clear All"), sendSound_);
    clearSend_->setObjectName("cmdClearAll");
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {addSend_, removeSend_, clearSend_}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    sound->addLayout(buttons);
    sendSound_->hide();

    connect(addSend_, &QPushButton::clicked, this, &FileManagerWindow::addToSendList);
    connect(removeSend_, &QPushButton::clicked, this, &FileManagerWindow::removeFromSendList);
    connect(clearSend_, &QPushButton::clicked, this, &FileManagerWindow::clearSendList);
    connect(sendFiles_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem*) { removeFromSendList(); });
}

void FileManagerWindow::buildProgressFrame() {
    progress_ = new QGroupBox(tr("Upload in Progress"), this);
    progress_->setObjectName("fraProgBar");
    auto* box = new QVBoxLayout(progress_);
    progressLabel_ = new QLabel(progress_);
    progressLabel_->setObjectName("lblFile2Conv");
    progressBar_ = new QProgressBar(progress_);
    progressBar_->setObjectName("ProgressBar1");
    // The bar shows link::UploadProgress::barValue() on a 0..100 scale.
    progressBar_->setRange(0, 100);
    box->addWidget(progressLabel_);
    box->addWidget(progressBar_);
    progress_->hide();
}

// ---- modes ------------------------------------------------------------------

void FileManagerWindow::setAlbumServices(platform::AppFolder appFolder,
                                         platform::Prompter& prompter, platform::EventPump& pump) {
    // Only the pointers are kept, so the prompter and the pump must outlive their use here or
    // until clearAlbumServices. resetForMode builds the album only once both the folder and the
    // prompter are set.
    appFolder_ = std::move(appFolder);
    prompter_ = &prompter;
    pump_ = &pump;
}

// After this, resetForMode creates no album, so every album action returns early and openAlbum
// reports CannotRead.
void FileManagerWindow::clearAlbumServices() {
    album_.reset();
    appFolder_.reset();
    prompter_ = nullptr;
    pump_ = nullptr;
}

void FileManagerWindow::resetForMode(const platform::ChooserSetup& setup) {
    // Every use of the dialog starts from a closed album and empty lists, as a
    // newly loaded window would.
    album_.reset();
    // The album is rebuilt on each reset, so nothing from an earlier use of the dialog carries
    // over.
    if (appFolder_ && prompter_) album_ = std::make_unique<album::Album>(*appFolder_, *prompter_);
    albumList_->clear();
    albumName_->clear();
    sizes_[0]->clear();
    sizes_[1]->clear();
    albumFrame_->hide();
    useAsDefault_->hide();
    // Every use starts as a newly opened window: no other folder is searched
    // for missing sessions unless the user asks again.
    useAsDefault_->setChecked(false);
    findSession_->hide();
    findSession_->clear();
    sendPrimary_->hide();
    cut_->setText(tr("Cut From List"));
    target_ = album::Area::Utility;
    // Upload Code shows all four data boxes, with the three code sections checked and the reload
    // box unchecked. Send Sound Data shows only the reload box together with the sound list. In
    // any other mode the data frame is hidden.
    const bool code = setup.mode == ChooserMode::UploadCode;
    const bool sound = setup.mode == ChooserMode::SendSoundData;
    sendData_->setVisible(code || sound);
    // The code's sections are no choice when sound tables are sent.
    for (int i = 0; i < 3; ++i) {
        dataBoxes_[i]->setChecked(true);
        dataBoxes_[i]->setVisible(!sound);
    }
    dataBoxes_[3]->setChecked(false);
    sendSound_->setVisible(sound);
    // This must follow the visibility changes above, since updateSideColumn reads whether each
    // frame is hidden.
    updateSideColumn();
    sendList_.clear();
    refreshSendList();
    progress_->hide();
    progressBar_->setValue(0);
    setStatusText(QString());
    updateEnabled();
}

bool FileManagerWindow::albumEditable() const {
    return album_ && !actionRunning();
}

void FileManagerWindow::updateEnabled() {
    const bool idle = !actionRunning();
    // While a missing-session choice is pending, the action button and the cut button stay usable
    // because they answer the wait in resolveMissing. Every other control waits until the action
    // ends.
    const bool waiting = awaitingChoice_;
    action_->setEnabled(idle || waiting);
    sendPrimary_->setEnabled(idle);
    cut_->setEnabled(idle || waiting);
    for (QWidget* w : {static_cast<QWidget*>(add_), static_cast<QWidget*>(saveAlbum_),
                       static_cast<QWidget*>(albumName_), static_cast<QWidget*>(addSend_),
                       static_cast<QWidget*>(removeSend_), static_cast<QWidget*>(clearSend_)})
        w->setEnabled(idle);
    for (QCheckBox* b : dataBoxes_)
        b->setEnabled(idle);
}

album::CodeBoxes FileManagerWindow::codeBoxes() const {
    // The order follows the first three data captions.
    return {dataBoxes_[0]->isChecked(), dataBoxes_[1]->isChecked(), dataBoxes_[2]->isChecked()};
}

// ---- the album --------------------------------------------------------------

album::LoadResult FileManagerWindow::openAlbum(std::string_view nameBox) {
    if (!album_) return {album::LoadStatus::CannotRead, 0, false};
    album::LoadResult result = album_->open(nameBox, *this);
    refreshAlbum();
    return result;
}

void FileManagerWindow::updateSideColumn() {
    // The lists take the whole width when no mode needs the column beside them.
    side_->setVisible(!albumFrame_->isHidden() || !sendData_->isHidden() ||
                      !sendSound_->isHidden());
    // The window only grows here and never shrinks to a narrower mode.
    if (width() < modeWidth()) resize(modeWidth(), height());
}

int FileManagerWindow::modeWidth() const {
    if (side_->isHidden()) return kPlainWidth;
    // Wide enough for the column beside the lists, without taking their room.
    return std::max(kPlainWidth, layout()->totalSizeHint().width() + side_->sizeHint().width() / 2);
}

void FileManagerWindow::showAlbumForUpload(bool includeFile) {
    setMode(includeFile ? ChooserMode::MakeIncFile : ChooserMode::SendToUtility);
    target_ = album::Area::Utility;
    sendPrimary_->setMinimumWidth(twips(2880));
    sendPrimary_->setVisible(!includeFile);
    albumFrame_->show();
    updateSideColumn();
    setPattern("*.LX2");
    refreshAlbum();
}

void FileManagerWindow::openNamedAlbumWhenShown() {
    // Opened as a double-click on the album in the dialog opens it.
    QTimer::singleShot(0, this, [this] {
        if (!isVisible() || mode() != ChooserMode::OpenNewAlbum) return;
        setMode(ChooserMode::OpenAlbum);
        pressAction();
    });
}

void FileManagerWindow::hideSendPrimary() {
    sendPrimary_->hide();
}

void FileManagerWindow::refreshAlbum() {
    if (!album_) return;
    albumName_->setText(qs(album_->name()));
    albumName_->setToolTip(qs(album_->path()));
    // Without the blocker, clear() and setCurrentRow would fire currentRowChanged and call select
    // on the model for rows set from code.
    const QSignalBlocker quiet(albumList_);
    albumList_->clear();
    for (const album::AlbumEntry& e : album_->entries()) {
        auto* item = new QListWidgetItem(qs(e.name), albumList_);
        item->setData(Qt::UserRole, qs(e.path));
        item->setToolTip(qs(e.path));
    }
    albumList_->setCurrentRow(album_->selected());
    sizes_[0]->setText(withUnit(album_->sizeLabels().selectedFile));
    sizes_[1]->setText(withUnit(album_->sizeLabels().allFiles));
}

void FileManagerWindow::addToAlbum() {
    if (!albumEditable()) return;
    setStatusText(QString());
    album_->add(platform::trim(name_->text().toStdString()), folder_);
    refreshAlbum();
}

void FileManagerWindow::cutFromAlbum() {
    // While resolveMissing waits, this button reads "Delete from Album" and answers that wait
    // instead of cutting.
    if (awaitingChoice_) {
        resolution_.press(album::Resolution::DeleteFromAlbum);
        return;
    }
    if (!albumEditable()) return;
    setStatusText(QString());
    album_->select(albumList_->currentRow());
    album_->cut();
    refreshAlbum();
}

void FileManagerWindow::saveAlbum() {
    if (!albumEditable()) return;
    setStatusText(QString());
    album_->setName(platform::trim(albumName_->text().toStdString()));
    bool focusName = false;
    const album::EditStatus status = album_->save(folder_, &focusName);
    // With Busy, nothing is shown: the name box keeps what the user typed.
    if (status == album::EditStatus::Busy) return;
    albumName_->setText(qs(album_->name()));
    albumName_->setToolTip(qs(album_->path()));
    // The save can ask for the name box to get focus, with its text selected for replacing.
    if (focusName) {
        albumName_->setFocus();
        albumName_->selectAll();
    }
    if (status == album::EditStatus::Done)
        setStatusText(tr("Album saved as %1.").arg(qs(album_->path())));
}

// ---- missing sessions ---------------------------------------------------------

bool FileManagerWindow::useAsDefault() const {
    return useAsDefault_->isChecked();
}

album::Resolution FileManagerWindow::resolveMissing(const album::MissingSession& missing) {
    // Without a pump there is no way to wait for a choice, and a window closed by the user answers
    // Cancel at once.
    if (!pump_ || closedByUser_) return album::Resolution::Cancel;
    // After the first call the mode is already SetNewPath, so later calls in a row keep the
    // caption and pattern saved first. That way resolvingEnded restores what was there before
    // resolving began.
    if (mode() != ChooserMode::SetNewPath) {
        captionBeforeResolving_ = action_->text();
        patternBeforeResolving_ = pattern_;
    }
    useAsDefault_->show();
    albumFrame_->show();
    updateSideColumn();
    // Line breaks are turned from CR LF into LF before the text is shown.
    findSession_->setPlainText(qs(missing.text).replace("\r\n", "\n"));
    findSession_->show();
    setPattern(qs(missing.name));
    setMode(ChooserMode::SetNewPath);
    cut_->setText(tr("Delete from Album"));
    refreshAlbum();
    awaitingChoice_ = true;
    updateEnabled();
    // The wait keeps events flowing through the pump until a resolution is pressed, the user
    // closes the window, or stopRequested (when set) returns true.
    const album::Resolution choice = resolution_.wait(
        *pump_, [this] { return closedByUser_ || (stopRequested && stopRequested()); });
    awaitingChoice_ = false;
    updateEnabled();
    return choice;
}

void FileManagerWindow::resolvingEnded() {
    useAsDefault_->hide();
    findSession_->hide();
    findSession_->clear();
    cut_->setText(tr("Cut From List"));
    // An empty saved caption means none was recorded, so the current caption stays.
    if (!captionBeforeResolving_.isEmpty()) setActionCaption(captionBeforeResolving_);
    captionBeforeResolving_.clear();
    setPattern(patternBeforeResolving_);
    updateEnabled();
}

// ---- the sound send list -------------------------------------------------------

void FileManagerWindow::addToSendList() {
    if (actionRunning()) return;
    const std::string name = platform::trim(name_->text().toStdString());
    // An empty or blank name adds nothing.
    if (name.empty()) return;
    // A fifth table has no place in the device: it is ignored.
    sendList_.add(fs::path(session::chosenPath(folder_, name)));
    refreshSendList();
}

void FileManagerWindow::removeFromSendList() {
    if (actionRunning()) return;
    const int row = sendFiles_->currentRow();
    if (row < 0) return;
    sendList_.remove(static_cast<std::size_t>(row));
    refreshSendList();
    // For example, removing row 2 of 3 leaves 2 rows, so row min(2, 1) = 1 is selected. Removing
    // the last remaining row gives min(0, -1) = -1, which clears the selection.
    sendFiles_->setCurrentRow(std::min(row, sendFiles_->count() - 1));
}

void FileManagerWindow::clearSendList() {
    if (actionRunning()) return;
    sendList_.clear();
    refreshSendList();
}

void FileManagerWindow::refreshSendList() {
    sendFiles_->clear();
    for (const fs::path& file : sendList_.files()) {
        auto* item = new QListWidgetItem(qs(file.filename().string()), sendFiles_);
        item->setData(Qt::UserRole, qs(file.string()));
        item->setToolTip(qs(file.string()));
    }
}

// ---- upload progress ------------------------------------------------------------

void FileManagerWindow::showUploadProgress(const link::UploadProgress& progress) {
    // When the panel should not show, it is hidden and the label and bar are left as they are.
    if (!progress.panelShown()) {
        if (!progress_->isHidden()) progress_->hide();
        return;
    }
    const QString label = qs(progress.label());
    // Each widget is updated only when its value differs, so repeated progress reports with the
    // same values cause no repaint.
    if (progressLabel_->text() != label) progressLabel_->setText(label);
    if (progressBar_->value() != progress.barValue()) progressBar_->setValue(progress.barValue());
    if (progress_->isHidden()) progress_->show();
}

}  // namespace lumivex::ui
