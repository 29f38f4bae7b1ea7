/*
 * Runs a modal file chooser with a drive list, a folder list, a pattern-filtered file list, name
 * and rename boxes and one action button whose caption is the only record of the current mode.
 * run() loads a ChooserSetup, shows the dialog and blocks in exec(). Each press goes through
 * press() and runAction(), which hand the caller's onAction callback a ChooserChoice and apply the
 * ChooserReply it returns. folder_ persists between runs. actionDepth_, awaitingChoice_ and
 * closedByUser_ decide whether a press starts an action, answers a wait for a missing session, or
 * is ignored.
 */
#include "file_manager_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QVBoxLayout>
#include <algorithm>

#include "album/session_upload.h"
#include "app_context.h"
#include "qt_text.h"

namespace lumivex::ui {
namespace fs = std::filesystem;
using platform::ChooserMode;

// Builds the controls and then wires them. The side column (album and send frames), Send to
// Primary, the default-path box, the find-session text and the status line all start hidden, and
// the dialog opens at the plain size. fillDrives runs last, after the drive combo's signal is
// connected.
FileManagerWindow::FileManagerWindow(QWidget* parent) : QDialog(parent) {
    setObjectName("frmFileManager");
    setWindowTitle(tr("File Manager"));
    setModal(true);
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* grid = new QGridLayout;

    auto* driveLabel = new QLabel(tr("D&rive"), this);
    drives_ = new QComboBox(this);
    drives_->setObjectName("drvFM");
    driveLabel->setBuddy(drives_);
    path_ = new QLabel(this);
    path_->setObjectName("lblFolder");
    path_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    path_->setWordWrap(true);
    auto* folderLabel = new QLabel(tr("F&olders"), this);
    folders_ = new QListWidget(this);
    folders_->setObjectName("dirFM");
    folderLabel->setBuddy(folders_);
    auto* fileLabel = new QLabel(tr("&Files"), this);
    files_ = new QListWidget(this);
    files_->setObjectName("filFM");
    fileLabel->setBuddy(files_);
    auto* nameLabel = new QLabel(tr("File &name"), this);
    name_ = new QLineEdit(this);
    name_->setObjectName("txtFM");
    nameLabel->setBuddy(name_);
    renameLabel_ = new QLabel(tr("Rename &as"), this);
    rename_ = new QLineEdit(this);
    rename_->setObjectName("txtRename");
    renameLabel_->setBuddy(rename_);
    action_ = new QPushButton(this);
    action_->setObjectName("cmdFileOption");
    // Buttons are not auto-default, so Enter in a box reaches pressAction only through
    // returnPressed and never also clicks a focused button.
    action_->setAutoDefault(false);
    sendPrimary_ = new QPushButton(tr("Send to Primary Area"), this);
    sendPrimary_->setObjectName("cmdSendPrimary");
    sendPrimary_->setAutoDefault(false);
    sendPrimary_->hide();
    cancel_ = new QPushButton(tr("Cancel"), this);
    cancel_->setObjectName("cmdCancel");
    cancel_->setAutoDefault(false);

    auto* driveRow = new QHBoxLayout;
    driveRow->addWidget(driveLabel);
    driveRow->addWidget(drives_, 1);
    grid->addLayout(driveRow, 0, 0, 1, 2);
    grid->addWidget(path_, 1, 0, 1, 2);
    grid->addWidget(folderLabel, 2, 0);
    grid->addWidget(fileLabel, 2, 1);
    grid->addWidget(folders_, 3, 0);
    grid->addWidget(files_, 3, 1);
    auto* names = new QGridLayout;
    names->addWidget(nameLabel, 0, 0);
    names->addWidget(name_, 0, 1);
    names->addWidget(renameLabel_, 1, 0);
    names->addWidget(rename_, 1, 1);
    grid->addLayout(names, 4, 0, 1, 2);
    // The file list needs the width: folder names are few and short.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 2);
    grid->setRowStretch(3, 1);
    top->addLayout(grid, 3);

    buildAlbumFrame();
    buildSendFrames();
    side_ = new QWidget(this);
    auto* side = new QVBoxLayout(side_);
    side->setContentsMargins(0, 0, 0, 0);
    side->addWidget(albumFrame_, 1);
    side->addWidget(sendData_);
    side->addWidget(sendSound_, 1);
    top->addWidget(side_, 2);
    side_->hide();
    root->addLayout(top, 1);

    useAsDefault_ = new QCheckBox(tr("Use selected path to find additional sessions."), this);
    useAsDefault_->setObjectName("chkUseAsDefault");
    useAsDefault_->hide();
    root->addWidget(useAsDefault_);
    findSession_ = new QPlainTextEdit(this);
    findSession_->setObjectName("txtFindSeshn");
    findSession_->setReadOnly(true);
    findSession_->setFocusPolicy(Qt::ClickFocus);
    // The box is six text lines tall, plus 12 pixels for its frame and margins.
    findSession_->setFixedHeight(findSession_->fontMetrics().lineSpacing() * 6 + 12);
    findSession_->hide();
    root->addWidget(findSession_);
    buildProgressFrame();
    root->addWidget(progress_);
    status_ = new QLabel(this);
    status_->setObjectName("lblStatus");
    status_->setWordWrap(true);
    status_->hide();
    root->addWidget(status_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(action_);
    buttons->addWidget(sendPrimary_);
    buttons->addWidget(cancel_);
    root->addLayout(buttons);
    resize(kPlainWidth, kPlainHeight);

    connect(action_, &QPushButton::clicked, this, &FileManagerWindow::clickAction);
    connect(sendPrimary_, &QPushButton::clicked, this, &FileManagerWindow::clickSendPrimary);
    connect(cancel_, &QPushButton::clicked, this, &FileManagerWindow::reject);
    connect(name_, &QLineEdit::returnPressed, this, &FileManagerWindow::pressAction);
    connect(rename_, &QLineEdit::returnPressed, this, &FileManagerWindow::pressAction);
    // A file the user picks (by mouse, or moving within the list) fills the
    // name box; the first file that becomes current only because the list
    // took the keyboard focus does not overwrite what was typed.
    connect(files_, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem* current, QListWidgetItem* previous) {
                // A non-null previous item means the current item moved inside the list, and a
                // held mouse button means a click. For example, when the list first takes focus
                // with no current item, previous is null and no button is down, so the typed name
                // stays.
                if (previous || QGuiApplication::mouseButtons() != Qt::NoButton)
                    onFileChanged(current);
            });
    connect(files_, &QListWidget::itemActivated, this, &FileManagerWindow::onFileActivated);
    // Each folder item, including "..", carries an absolute path in UserRole, so setFolder never
    // has to join it to folder_.
    connect(folders_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        const QString sub = item->data(Qt::UserRole).toString();
        setFolder(fs::path(sub.toStdString()));
    });
    // activated fires only on a user's choice, so the setCurrentIndex calls in selectDriveOf do
    // not come back here.
    connect(drives_, &QComboBox::activated, this, [this](int index) { changeDrive(index); });
    fillDrives();
}

FileManagerWindow::~FileManagerWindow() = default;

void FileManagerWindow::changeDrive(int index) {
    const std::string root = drives_->itemData(index).toString().toStdString();
    // A volume that has gone away or cannot be read says why, and the lists
    // stay where they were.
    std::error_code ec;
    // Opening a directory iterator is the cheapest test that the volume's root can be listed. On
    // failure, the combo snaps back to the drive that holds the folder still shown.
    fs::directory_iterator probe(root, ec);
    if (ec) {
        if (prompter_) {
            prompter_->show(
                {"", {ec.message()}, platform::Buttons::Ok, platform::Icon::Exclamation});
        }
        selectDriveOf(folder_);
        return;
    }
    setFolder(fs::path(root));
}

// A root matches on equality or as a whole-component prefix. With drives "/" and "/media/usb", the
// folder "/media/usb/x" matches "/" (length 1) and "/media/usb" (length 10), so the index of
// "/media/usb" wins. "/media/usbkey" matches only "/". If no root matches, index 0 is selected.
void FileManagerWindow::selectDriveOf(const fs::path& folder) {
    // The longest mount point that holds the folder.
    int best = 0;
    int bestLength = -1;
    const QString f = QString::fromStdString(folder.string());
    for (int i = 0; i < drives_->count(); ++i) {
        const QString root = drives_->itemData(i).toString();
        if ((f == root || f.startsWith(root.endsWith('/') ? root : root + '/')) &&
            root.size() > bestLength) {
            best = i;
            bestLength = static_cast<int>(root.size());
        }
    }
    drives_->setCurrentIndex(best);
}

// "/" is always item 0, which is the fallback for selectDriveOf. Mounts under /proc, /sys, /dev
// and /run are skipped, as are volumes that are invalid or not ready.
void FileManagerWindow::fillDrives() {
    drives_->clear();
    drives_->addItem("/", "/");
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
        const QString root = v.rootPath();
        if (root == "/" || !v.isValid() || !v.isReady()) continue;
        if (root.startsWith("/proc") || root.startsWith("/sys") || root.startsWith("/dev") ||
            root.startsWith("/run"))
            continue;
        drives_->addItem(root, root);
    }
}

// Patterns are split on ';' with empty parts dropped, and each is trimmed and turned into an
// anchored case-insensitive wildcard. So "*.LX2; *.lmx" matches "song.lx2" but not "song.lx2.bak".
// An empty pattern string matches nothing, which leaves the file list empty.
bool FileManagerWindow::matchesPattern(const QString& name, const QString& patterns) {
    for (const QString& p : patterns.split(';', Qt::SkipEmptyParts)) {
        const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(p.trimmed()),
                                    QRegularExpression::CaseInsensitiveOption);
        if (re.match(name).hasMatch()) return true;
    }
    return false;
}

void FileManagerWindow::setFolder(const fs::path& folder) {
    std::error_code ec;
    // weakly_canonical resolves ".." and symlinks in the existing part of the path. If it fails,
    // the path is kept as given rather than emptied.
    fs::path canonical = fs::weakly_canonical(folder, ec);
    folder_ = ec ? folder : canonical;
    selectDriveOf(folder_);
    refreshLists();
    emit folderChanged(QString::fromStdString(folder_.string()));
}

void FileManagerWindow::setPattern(const QString& pattern) {
    pattern_ = pattern;
    refreshLists();
}

void FileManagerWindow::refreshLists() {
    const QDir dir(QString::fromStdString(folder_.string()));
    path_->setText(dir.absolutePath());
    folders_->clear();
    // The root has no "..". Elsewhere "..", like every folder item, carries the parent's absolute
    // path.
    if (!dir.isRoot()) {
        auto* up = new QListWidgetItem("..", folders_);
        up->setData(Qt::UserRole, QFileInfo(dir.absolutePath()).dir().absolutePath());
    }
    for (const QFileInfo& d :
         dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
        auto* item = new QListWidgetItem(d.fileName(), folders_);
        item->setData(Qt::UserRole, d.absoluteFilePath());
    }
    // Filling the list must not type into the name box: a missing session's
    // name or the album just opened stays there.
    const QSignalBlocker quiet(files_);
    // The blocker lasts to the end of the method, so clearing and refilling the list sends no
    // currentItemChanged.
    files_->clear();
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase)) {
        if (matchesPattern(f.fileName(), pattern_)) files_->addItem(f.fileName());
    }
}

std::optional<ChooserMode> FileManagerWindow::mode() const {
    // When the caption names no mode (a custom caption from the setup), this gives nullopt, and
    // every mode check in the dialog then fails.
    return platform::modeForCaption(action_->text().toStdString());
}

void FileManagerWindow::setMode(ChooserMode mode) {
    setActionCaption(QString::fromStdString(std::string(platform::actionCaption(mode))));
}

void FileManagerWindow::setActionCaption(const QString& caption) {
    action_->setText(caption);
    // Room on both sides of the longest captions ("Open (New) Album").
    action_->setMinimumWidth(action_->sizeHint().width() + 12);
}

// The item is null when the list is cleared or loses its current item; the name box is left as it
// is.
void FileManagerWindow::onFileChanged(QListWidgetItem* item) {
    if (!item) return;
    name_->setText(item->text());
    // Picking an album file means opening that album, not starting a new one.
    if (mode() == ChooserMode::OpenNewAlbum && !name_->text().isEmpty())
        setMode(ChooserMode::OpenAlbum);
}

void FileManagerWindow::onFileActivated(QListWidgetItem* item) {
    if (!item) return;
    name_->setText(item->text());
    // A caption naming no mode falls through to a plain press.
    switch (mode().value_or(ChooserMode::Open)) {
        case ChooserMode::SendToUtility:
            addToAlbum();
            break;
        case ChooserMode::SendSoundData:
            addToSendList();
            break;
        case ChooserMode::OpenNewAlbum:
            // The mode is switched before pressing, so the action already sees Open Album.
            setMode(ChooserMode::OpenAlbum);
            pressAction();
            break;
        default:
            pressAction();
            break;
    }
}

void FileManagerWindow::clickAction() {
    // A click on the button sends to the Utility area; only cmdSendPrimary
    // sends to the Primary area (after its question).
    press(album::Area::Utility);
}

void FileManagerWindow::clickSendPrimary() {
    // Send to Primary is only for the send-to-Utility mode and is ignored while an action runs.
    if (actionRunning() || mode() != ChooserMode::SendToUtility) return;
    runAction(album::Area::Primary);
}

void FileManagerWindow::pressAction() {
    // Without the mouse the send goes where the last one went.
    press(std::nullopt);
}

void FileManagerWindow::press(std::optional<album::Area> area) {
    // While a missing session is waited for, the button reads "Set New Path".
    if (awaitingChoice_) {
        if (mode() == ChooserMode::SetNewPath) resolution_.press(album::Resolution::SetNewPath);
        return;
    }
    if (actionRunning()) return;
    runAction(area);
}

void FileManagerWindow::runAction(std::optional<album::Area> area) {
    if (!onAction_ || actionRunning()) return;
    // What the last action said is old news once another starts.
    setStatusText(QString());
    // A snapshot of the boxes. It is stored as result_.last before the callback runs, so a cancel
    // during the action still reports what was pressed.
    platform::ChooserChoice choice{folder_, name_->text().toStdString(),
                                   rename_->text().toStdString()};
    if (mode() == ChooserMode::SendSoundData) choice.sendList = sendList_.files();
    result_.last = choice;
    // The action may wait on the device while events run; the window must
    // outlive it, and every press meanwhile is held off.
    QPointer<FileManagerWindow> self(this);
    // This is a depth, not a flag, so nested event loops inside onAction_ keep actionRunning()
    // true until the outermost call returns. pressed_ is what pressedArea() reports during the
    // call.
    ++actionDepth_;
    pressed_ = area;
    updateEnabled();
    platform::ChooserReply reply = onAction_(choice);
    // The dialog may have been destroyed while events ran inside the callback; then no member may
    // be touched.
    if (!self) return;
    pressed_.reset();
    --actionDepth_;
    updateEnabled();
    if (closedByUser_) return;  // closed while the action ran: it ends as a cancel
    if (reply.name) name_->setText(QString::fromStdString(*reply.name));
    if (reply.rename) rename_->setText(QString::fromStdString(*reply.rename));
    if (reply.refreshList) refreshLists();
    if (reply.focusName) {
        name_->setFocus();
        name_->selectAll();
    }
    switch (reply.next) {
        case platform::ChooserReply::Next::StayOpen:
            break;
        case platform::ChooserReply::Next::Done:
            result_.done = true;
            accept();
            break;
        case platform::ChooserReply::Next::Cancelled:
            // The base reject is called directly, so a cancel by the action neither sets
            // closedByUser_ nor calls onClosing.
            QDialog::reject();
            break;
    }
}

// The Cancel button, Escape and the window's close box all arrive here. Setting closedByUser_
// makes a running runAction ignore its reply once the callback returns, and makes run report the
// dialog as not done.
void FileManagerWindow::reject() {
    closedByUser_ = true;
    // An upload or an album load running inside the dialog ends at once; a
    // dialog closed while idle leaves the link alone.
    if (actionRunning() && onClosing) onClosing();
    QDialog::reject();
}

void FileManagerWindow::setStatusText(const QString& text) {
    status_->setText(text);
    // An empty status hides the label so it leaves no blank gap.
    status_->setVisible(!text.isEmpty());
}

void FileManagerWindow::setStatus(const std::string& text) {
    setStatusText(qs(text));
}

int FileManagerWindow::twips(double value) const {
    return twipsToPixels(value, logicalDpiY());
}

// Values are in twips. Modes not listed return 0, which applyHeight takes to mean the plain
// height.
int FileManagerWindow::modeHeightTwips(ChooserMode mode) {
    switch (mode) {
        case ChooserMode::OpenNewAlbum:
        case ChooserMode::OpenAlbum:
            return 7500;
        case ChooserMode::UploadCode:
            return 4850;
        case ChooserMode::SendSoundData:
            return 5050;
        default:
            return 0;
    }
}

void FileManagerWindow::applyHeight(ChooserMode mode) {
    const int height = modeHeightTwips(mode);
    // Activating the layout first makes minimumSizeHint count the frames that resetForMode just
    // showed or hid.
    if (layout()) layout()->activate();
    // Never shorter than the visible controls need: nothing is cut off.
    const int needed = minimumSizeHint().height();
    // Each mode opens at its own width, whatever the one before it needed.
    const int width = std::max(modeWidth(), minimumSizeHint().width());
    // For example, Upload Code opens at 4850 twips converted to pixels, unless the visible
    // controls need more height, in which case they win.
    resize(width, std::max(height > 0 ? twips(height) : kPlainHeight, needed));
}

platform::ChooserResult FileManagerWindow::run(const platform::ChooserSetup& setup,
                                               const platform::ChooserAction& onAction) {
    setWindowTitle(setup.title.empty() ? tr("File Manager") : QString::fromStdString(setup.title));
    setActionCaption(QString::fromStdString(setup.effectiveCaption()));
    pattern_ = QString::fromStdString(setup.pattern);
    // An empty setup folder keeps the one from the last run, and the working directory is used
    // only on first use.
    if (!setup.folder.empty()) folder_ = setup.folder;
    if (folder_.empty()) folder_ = fs::current_path();
    if (setup.name) name_->setText(QString::fromStdString(*setup.name));
    // A name kept from another kind of file (a session name in the sound
    // table send, say) is no choice here.
    else if (!name_->text().isEmpty() && !pattern_.isEmpty() &&
             !matchesPattern(name_->text(), pattern_))
        name_->clear();
    rename_->clear();
    rename_->setVisible(setup.showRename);
    renameLabel_->setVisible(setup.showRename);
    // The mode's frames and the pattern are set before setFolder, so the lists are filled once,
    // with the new filter. Height is applied after, when the layout holds the right frames.
    resetForMode(setup);
    onAction_ = onAction;
    result_ = {};
    closedByUser_ = false;
    setFolder(folder_);
    applyHeight(setup.mode);
    // The dialog opens at the owner window's top-left corner.
    if (QWidget* owner = parentWidget()) move(owner->window()->pos());
    name_->setFocus();
    exec();
    // Clearing the callback makes any press after exec returns a no-op in runAction.
    onAction_ = nullptr;
    progress_->hide();
    sendData_->hide();
    sendSound_->hide();
    updateSideColumn();
    // result_.last is overwritten with what the boxes hold at close, which may differ from the
    // last choice pressed.
    result_.last.folder = folder_;
    result_.last.name = name_->text().toStdString();
    result_.last.rename = rename_->text().toStdString();
    if (closedByUser_) result_.done = false;
    return result_;
}

}  // namespace lumivex::ui
