#include "file_manager_window.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QVBoxLayout>

namespace lumivex::ui {
namespace fs = std::filesystem;

FileManagerWindow::FileManagerWindow(QWidget* parent) : QDialog(parent) {
    setObjectName("frmFileManager");
    setWindowTitle(tr("File Manager"));
    setModal(true);
    auto* grid = new QGridLayout(this);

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
    action_->setAutoDefault(false);
    cancel_ = new QPushButton(tr("Cancel"), this);
    cancel_->setObjectName("cmdCancel");
    cancel_->setAutoDefault(false);

    grid->addWidget(driveLabel, 0, 0);
    grid->addWidget(drives_, 1, 0);
    grid->addWidget(path_, 0, 1, 2, 1);
    grid->addWidget(folderLabel, 2, 0);
    grid->addWidget(fileLabel, 2, 1);
    grid->addWidget(folders_, 3, 0);
    grid->addWidget(files_, 3, 1);
    grid->addWidget(nameLabel, 4, 0);
    grid->addWidget(name_, 4, 1);
    grid->addWidget(renameLabel_, 5, 0);
    grid->addWidget(rename_, 5, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(action_);
    buttons->addWidget(cancel_);
    grid->addLayout(buttons, 6, 0, 1, 2);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(3, 1);
    resize(640, 440);

    connect(action_, &QPushButton::clicked, this, &FileManagerWindow::pressAction);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(name_, &QLineEdit::returnPressed, this, &FileManagerWindow::pressAction);
    connect(rename_, &QLineEdit::returnPressed, this, &FileManagerWindow::pressAction);
    connect(files_, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        if (item) name_->setText(item->text());
    });
    connect(files_, &QListWidget::itemActivated, this, &FileManagerWindow::onFileActivated);
    connect(folders_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        const QString sub = item->data(Qt::UserRole).toString();
        setFolder(fs::path(sub.toStdString()));
    });
    connect(drives_, &QComboBox::activated, this, [this](int index) {
        setFolder(fs::path(drives_->itemData(index).toString().toStdString()));
    });
    fillDrives();
}

void FileManagerWindow::fillDrives() {
    drives_->clear();
    drives_->addItem("/", "/");
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
        const QString root = v.rootPath();
        if (root == "/" || !v.isValid() || !v.isReady()) continue;
        if (root.startsWith("/proc") || root.startsWith("/sys") || root.startsWith("/dev") || root.startsWith("/run"))
            continue;
        drives_->addItem(root, root);
    }
}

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
    fs::path canonical = fs::weakly_canonical(folder, ec);
    folder_ = ec ? folder : canonical;
    refreshLists();
    emit folderChanged(QString::fromStdString(folder_.string()));
}

void FileManagerWindow::refreshLists() {
    const QDir dir(QString::fromStdString(folder_.string()));
    path_->setText(dir.absolutePath());
    folders_->clear();
    if (!dir.isRoot()) {
        auto* up = new QListWidgetItem("..", folders_);
        up->setData(Qt::UserRole, QFileInfo(dir.absolutePath()).dir().absolutePath());
    }
    for (const QFileInfo& d : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
        auto* item = new QListWidgetItem(d.fileName(), folders_);
        item->setData(Qt::UserRole, d.absoluteFilePath());
    }
    files_->clear();
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase)) {
        if (matchesPattern(f.fileName(), pattern_)) files_->addItem(f.fileName());
    }
}

void FileManagerWindow::onFileActivated(QListWidgetItem* item) {
    if (!item) return;
    name_->setText(item->text());
    pressAction();
}

void FileManagerWindow::pressAction() {
    if (!onAction_) return;
    platform::ChooserChoice choice{folder_, name_->text().toStdString(), rename_->text().toStdString()};
    result_.last = choice;
    platform::ChooserReply reply = onAction_(choice);
    if (reply.name) name_->setText(QString::fromStdString(*reply.name));
    if (reply.rename) rename_->setText(QString::fromStdString(*reply.rename));
    if (reply.refreshList) refreshLists();
    if (reply.focusName) {
        name_->setFocus();
        name_->selectAll();
    }
    switch (reply.next) {
        case platform::ChooserReply::Next::StayOpen: break;
        case platform::ChooserReply::Next::Done:
            result_.done = true;
            accept();
            break;
        case platform::ChooserReply::Next::Cancelled: reject(); break;
    }
}

platform::ChooserResult FileManagerWindow::run(const platform::ChooserSetup& setup,
                                               const platform::ChooserAction& onAction) {
    setWindowTitle(setup.title.empty() ? tr("File Manager") : QString::fromStdString(setup.title));
    action_->setText(QString::fromStdString(setup.effectiveCaption()));
    pattern_ = QString::fromStdString(setup.pattern);
    if (!setup.folder.empty()) folder_ = setup.folder;
    if (folder_.empty()) folder_ = fs::current_path();
    if (setup.name) name_->setText(QString::fromStdString(*setup.name));
    rename_->clear();
    rename_->setVisible(setup.showRename);
    renameLabel_->setVisible(setup.showRename);
    onAction_ = onAction;
    result_ = {};
    setFolder(folder_);
    name_->setFocus();
    exec();
    onAction_ = nullptr;
    result_.last.folder = folder_;
    result_.last.name = name_->text().toStdString();
    result_.last.rename = rename_->text().toStdString();
    return result_;
}

}  // namespace lumivex::ui
