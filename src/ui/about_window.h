#pragma once

#include <QDialog>
#include <QFrame>
#include <filesystem>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace lumivex::platform {
class Prompter;
}

namespace lumivex::ui {

// The program's version as "major.minor.revision".
QString programVersion();

// frmAbout: the program's name and version, and what it runs on.
class AboutWindow : public QDialog {
    Q_OBJECT
  public:
    AboutWindow(platform::Prompter& prompter, QWidget* parent = nullptr);
    QLabel* versionLabel() const { return version_; }
    QPushButton* systemInfoButton() const { return sysInfo_; }
    // The text "System Info" shows: the system, its kernel and the toolkit.
    static QString systemInfo();

  private:
    QLabel* version_;
    QPushButton* sysInfo_;
};

// fraRevDocs, "Revision documentation": the revision history of the editor
// or of the device's code.
class RevisionPanel : public QFrame {
    Q_OBJECT
  public:
    explicit RevisionPanel(QWidget* parent = nullptr);
    void showEditorHistory();
    // The device code's notes come with the code, as a text file in the
    // program's folder.
    void showDeviceHistory(const std::filesystem::path& notesFile);
    QPlainTextEdit* text() const { return text_; }
    QLabel* title() const { return title_; }

  private:
    QLabel* title_;
    QPlainTextEdit* text_;
};

}  // namespace lumivex::ui
