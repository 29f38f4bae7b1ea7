/*
 * Builds the About dialog and the revision-history panel. AboutWindow shows the title, version and
 * a short description, and its System Info button hands systemInfo's text to the given prompter.
 * RevisionPanel is a boxed frame that starts hidden. Either show method fills its title and text
 * and brings it forward, and its Close button hides it again.
 */
#include "about_window.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSysInfo>
#include <QVBoxLayout>

#include "lumivex_version.h"
#include "panel_caption.h"
#include "platform/prompter.h"
#include "session/startup.h"
#include "special_panel_util.h"

namespace lumivex::ui {

// kVersion is converted with its explicit size, so its text needs no terminating null.
QString programVersion() {
    return QString::fromUtf8(platform::kVersion.data(),
                             static_cast<qsizetype>(platform::kVersion.size()));
}

AboutWindow::AboutWindow(platform::Prompter& prompter, QWidget* parent) : QDialog(parent) {
    setObjectName("frmAbout");
    setWindowTitle(tr("About Lumivex Editor/Uploader"));
    auto* v = new QVBoxLayout(this);
    auto* title = panelCaption(QString::fromUtf8(session::kAppTitle), "lblTitle", this);
    QFont f = title->font();
    // Enlarges the inherited title font by 1.4, so 10 pt becomes 14 pt.
    f.setPointSizeF(f.pointSizeF() * 1.4);
    title->setFont(f);
    v->addWidget(title);
    version_ = new QLabel(tr("Version ") + programVersion(), this);
    version_->setObjectName("lblVersion");
    v->addWidget(version_);
    auto* what =
        new QLabel(tr("Edits Lumivex sessions, plays them on the device, and uploads albums, "
                      "device code and sound tables."),
                   this);
    what->setWordWrap(true);
    // Wide enough that the description reads as two lines, not a narrow column.
    what->setMinimumWidth(what->fontMetrics().averageCharWidth() * 52);
    v->addWidget(what);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    sysInfo_ = buttons->addButton(tr("&System Info..."), QDialogButtonBox::ActionRole);
    sysInfo_->setObjectName("cmdSysInfo");
    buttons->button(QDialogButtonBox::Ok)->setObjectName("cmdOK");
    v->addWidget(buttons);
    // Only OK closes the dialog; an ActionRole button emits neither accepted nor rejected.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    // The lambda captures prompter by reference, so the prompter must outlive this dialog.
    connect(sysInfo_, &QPushButton::clicked, this, [&prompter] {
        prompter.show({"System Info",
                       {systemInfo().toStdString()},
                       platform::Buttons::Ok,
                       platform::Icon::Information});
    });
}

QString AboutWindow::systemInfo() {
    // The five placeholders come from QSysInfo and from the Qt version reported at run time by
    // qVersion.
    return tr("System: %1\nKernel: %2 %3\nProcessor: %4\nQt: %5")
        .arg(QSysInfo::prettyProductName(), QSysInfo::kernelType(), QSysInfo::kernelVersion(),
             QSysInfo::currentCpuArchitecture(), QString::fromLatin1(qVersion()));
}

RevisionPanel::RevisionPanel(QWidget* parent) : QFrame(parent) {
    setObjectName("fraRevDocs");
    setFrameShape(QFrame::Box);
    auto* v = new QVBoxLayout(this);
    v->addWidget(panelCaption(tr("Revision documentation"), "lblRevDocsCaption", this));
    title_ = new QLabel(this);
    title_->setObjectName("lblRevTitle");
    v->addWidget(title_);
    text_ = new QPlainTextEdit(this);
    text_->setObjectName("txtRevDocs");
    text_->setReadOnly(true);
    // Tall enough for at least eight lines in the text area's own font.
    text_->setMinimumHeight(text_->fontMetrics().lineSpacing() * 8);
    v->addWidget(text_);
    auto* close = new QPushButton(tr("&Close"), this);
    close->setObjectName("cmdRevDocsClose");
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(close);
    v->addLayout(row);
    // Close only hides the panel; it keeps its text until a show method replaces it.
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
    hide();
}

void RevisionPanel::showEditorHistory() {
    title_->setText(tr("Windows Session Editor, version %1").arg(programVersion()));
    text_->setPlainText(
        tr("2.0.0\n"
           "- Sessions edited segment by segment, with Biofeedback and Supplemental Command "
           "segments.\n"
           "- Real-time viewing, runs of a segment, a range or the whole session, with repeat and "
           "delay.\n"
           "- Albums uploaded to the Primary or Utility area, or written as include files.\n"
           "- Device code uploads from converted S-record files; sound tables generated and sent.\n"
           "- Session tables printed on a printer or into a PDF file.\n"
           "- Old 'Lmx' sessions and 'LAL' albums converted to the current format.\n"));
    show();
    raise();
    revealInView(this);
}

void RevisionPanel::showDeviceHistory(const std::filesystem::path& notesFile) {
    title_->setText(tr("Lumivex OS Code"));
    QFile f(QString::fromStdString(notesFile.string()));
    // The whole file is read as UTF-8. If it cannot be opened, the text names the path that was
    // tried.
    if (f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        text_->setPlainText(QString::fromUtf8(f.readAll()));
    } else {
        text_->setPlainText(tr("No revision notes for the Lumivex OS code are installed.\n"
                               "They are read from %1, which comes with the device code.")
                                .arg(QString::fromStdString(notesFile.string())));
    }
    // Shown, raised above sibling widgets and then passed to revealInView, in the same order as
    // showEditorHistory.
    show();
    raise();
    revealInView(this);
}

}  // namespace lumivex::ui
