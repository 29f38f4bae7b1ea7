#pragma once

#include <QDialog>
#include <filesystem>

#include "platform/file_chooser.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace lumivex::ui {

// frmFileManager: the program's one file dialog. The caller's mode gives the
// caption of the action button (cmdFileOption), which selects what it does.
// Drives are "/" and the mounted volumes; the folder list enters folders; the
// file list shows the files matching the mode's pattern in any letter case.
class FileManagerWindow : public QDialog, public platform::FileChooser {
    Q_OBJECT
public:
    explicit FileManagerWindow(QWidget* parent = nullptr);

    platform::ChooserResult run(const platform::ChooserSetup& setup,
                                const platform::ChooserAction& onAction) override;

    // The folder shown, kept from one use of the dialog to the next.
    const std::filesystem::path& folder() const { return folder_; }
    void setFolder(const std::filesystem::path& folder);

    QListWidget* fileList() const { return files_; }
    QListWidget* folderList() const { return folders_; }
    QLineEdit* nameBox() const { return name_; }
    QLineEdit* renameBox() const { return rename_; }
    QPushButton* actionButton() const { return action_; }
    QPushButton* cancelButton() const { return cancel_; }
    QComboBox* driveList() const { return drives_; }

    // Whether a name matches one of the patterns ("*.LX2;*.lmx"), ignoring case.
    static bool matchesPattern(const QString& name, const QString& patterns);

public slots:
    void pressAction();

signals:
    void folderChanged(const QString& folder);

private:
    void refreshLists();
    void fillDrives();
    void onFileActivated(QListWidgetItem* item);

    std::filesystem::path folder_;
    QString pattern_;
    platform::ChooserAction onAction_;
    platform::ChooserResult result_;
    QComboBox* drives_;
    QLabel* path_;
    QListWidget* folders_;
    QListWidget* files_;
    QLineEdit* name_;
    QLabel* renameLabel_;
    QLineEdit* rename_;
    QPushButton* action_;
    QPushButton* cancel_;
};

}  // namespace lumivex::ui
