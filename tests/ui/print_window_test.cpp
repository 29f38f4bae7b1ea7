// Window tests of printing: the "Print Setup" panel and the Print command,
// printed into PDF files and read back with poppler's tools.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>
#include <filesystem>

#include "app_context.h"
#include "print/print_fixture.h"
#include "print/print_layout.h"
#include "print_command.h"
#include "print_setup_panel.h"
#include "session/segment_table.h"
#include "session/session_file.h"
#include "test_support.h"

using namespace lumivex;
using lumivex::testing::ScriptedPrompter;
using lumivex::testing::TempDir;

namespace {

// Tests the Print Setup panel and the Print command through their widgets and their results.
// PanelRig shows the panel in its own window, editing a PrintFont held by the rig, so a test can
// drive the panel by mouse and keys and then compare that font, the sample's font and the count of
// `applied` signals. SessionRig opens a saved session of every segment kind with a scripted
// prompter. The print tests send the output to a PDF through `pdfFileChooser`, or pass their own
// chooser, and read the file back with pdftotext and pdffonts. The last field, 3, is never edited
// by the panel: Apply carries it over unchanged, as the apply test expects.
const session::PrintFont kSerifBold{"DejaVu Serif", 12, true, false, 3};

// A shown window holding the panel, which edits `font`.
struct PanelRig {
    // Declared before `window` so it is built before the panel that edits it, and destroyed after
    // the window, which deletes the panel as its child.
    session::PrintFont font = kSerifBold;
    // Messages the panel raises go here and are recorded instead of shown, so tests can count them
    // through `shown()` and read `last()`.
    ScriptedPrompter prompter;
    QWidget window;
    ui::PrintSetupPanel* panel;

    PanelRig() {
        auto* layout = new QVBoxLayout(&window);
        panel = new ui::PrintSetupPanel(font, prompter, &window);
        layout->addWidget(panel);
        window.show();
        QApplication::setActiveWindow(&window);
        // Only warns: tests that do not check focus can still run when the window manager does not
        // activate the window.
        if (!QTest::qWaitForWindowActive(&window)) qWarning("the panel's window is not active");
        // Opened after the window is shown, so the panel loads `font` and can take focus.
        panel->open();
    }
    void chooseFamily(const QString& family) {
        QComboBox* list = panel->fontList();
        const int index = list->findText(family);
        // QVERIFY2 returns only from this helper on failure; the test itself then goes on with the
        // list unchanged.
        QVERIFY2(index >= 0, qPrintable(family + " is not in the font list"));
        list->setCurrentIndex(index);
    }
    // Clears the field with select-all and Delete, then types key by key so the panel reacts as it
    // does to a user's typing.
    void typeFontName(const QString& name) {
        QLineEdit* edit = panel->fontList()->lineEdit();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, name);
        // The completer may have added to what was typed.
        edit->setText(name);
    }
};

// The sample label's font read back into plain fields, so a test can compare family, point size,
// bold and italic one at a time.
struct SampleLook {
    QString family;
    double size;
    bool bold;
    bool italic;
};

SampleLook sampleLook(const ui::PrintSetupPanel& panel) {
    const QFont f = panel.sample()->font();
    return {f.family(), f.pointSizeF(), f.bold(), f.italic()};
}

// An open session with every kind of segment, under the name "Demo.LX2".
struct SessionRig {
    TempDir dir;
    // Held by pointer and built in the constructor, after `dir` exists, because its folder lies
    // inside the temporary directory.
    std::unique_ptr<ui::AppContext> app;
    ScriptedPrompter prompter;

    SessionRig() {
        app = std::make_unique<ui::AppContext>(platform::AppFolder(dir.path() / "app"));
        // Routes the print command's messages to the scripted prompter, so no box stops the test
        // and each message can be checked.
        app->prompterOverride = &prompter;
        app->settings.font = {"DejaVu Sans", 10, false, false, 0};
        // The session is written to disk and then opened through the table, so printing reads it
        // the way it reads a user's file.
        session::saveRecords(dir / "Demo.LX2", testing::mixedSession());
        if (app->table.open(dir / "Demo.LX2") != session::SegmentTable::OpenResult::Ok)
            qFatal("the test session does not open");
        // The print dialog tests expect the document name "Demo", the file name without its
        // extension.
        app->table.setFileName("Demo.LX2");
    }
    // Closes the session before `dir` is destroyed, since members are destroyed after this body
    // and in reverse order.
    ~SessionRig() { app->table.close(); }
    // A path inside the temporary directory; the file exists only once something prints to it.
    QString pdf(const char* name) const { return QString::fromStdString((dir / name).string()); }
};

// Runs a poppler tool; its output, or nothing when it is not installed.
std::optional<QString> popplerOutput(const QString& tool, const QStringList& arguments) {
    // No tool on the PATH gives nullopt, so the caller can tell a missing tool apart from one that
    // failed or timed out, which gives an empty string.
    if (QStandardPaths::findExecutable(tool).isEmpty()) return std::nullopt;
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The C locale keeps the tool's output the same whatever the machine's language settings are.
    env.insert("LC_ALL", "C");
    process.setProcessEnvironment(env);
    process.start(tool, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0) return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// A line of the layout text that holds the composed line's fields, in order,
// each apart from the next.
QRegularExpression layoutPattern(const std::string& composed) {
    QStringList fields;
    for (const std::string& field : print::splitFields(composed)) {
        const QString f = QString::fromStdString(field).trimmed();
        if (!f.isEmpty()) fields << QRegularExpression::escape(f);
    }
    return QRegularExpression("^ *" + fields.join(" +") + " *$",
                              QRegularExpression::MultilineOption);
}

}  // namespace

class PrintWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void panelOpensOnThePrinterFont();
    void choicesShowInTheSampleAndApplyKeepsThem();
    void cancelLeavesThePrinterFont_data();
    void cancelLeavesThePrinterFont();
    void typedNameAppliesWithEnter();
    void unusableFontIsRefused_data();
    void unusableFontIsRefused();
    void printsEveryRowOfEveryKind();
    void printsInThePrinterFont_data();
    void printsInThePrinterFont();
    void failingPrinterShowsPrintingError();
    void nothingPrintsWithoutSessionOrWhenCalledOff();
    void systemDialogOffersTheWholeSessionOnly();
};

void PrintWindowTest::panelOpensOnThePrinterFont() {
    PanelRig rig;
    ui::PrintSetupPanel* p = rig.panel;
    QCOMPARE(p->objectName(), QString("fraPrintSetup"));
    QVERIFY(p->isVisible());
    // The panel's child widgets must keep these object names.
    for (const char* name : {"Combo1", "chkPrintOpt_0", "chkPrintOpt_1", "txPrntrSample",
                             "cmdSelectFont", "cmdEndPrintSetup"})
        QVERIFY2(p->findChild<QWidget*>(name), name);
    // `remove('&')` strips the mnemonic marker, so the test does not depend on which letter is
    // underlined.
    QCOMPARE(p->boldBox()->text().remove('&'), QString("Set Font Bold"));
    QCOMPARE(p->italicBox()->text().remove('&'), QString("Set Font Italic"));
    QCOMPARE(p->applyButton()->text().remove('&'), QString("Apply Font"));
    QCOMPARE(p->cancelButton()->text(), QString("Cancel"));
    QCOMPARE(p->sample()->text(), QString("A a B b C c"));

    // The panel opens on kSerifBold: family, bold on, italic off and size 12, in the controls and
    // in the sample alike.
    QCOMPARE(p->fontList()->currentText(), QString("DejaVu Serif"));
    QVERIFY(p->fontList()->findText("DejaVu Sans") >= 0);
    QVERIFY(p->boldBox()->isChecked());
    QVERIFY(!p->italicBox()->isChecked());
    QCOMPARE(p->sizeBox()->value(), 12.0);
    const SampleLook look = sampleLook(*p);
    QCOMPARE(look.family, QString("DejaVu Serif"));
    QCOMPARE(look.size, 12.0);
    QVERIFY(look.bold && !look.italic);
    // The font list is editable, so focus may sit on its line edit rather than on the combo box.
    QVERIFY(p->fontList()->hasFocus() || p->fontList()->lineEdit()->hasFocus());
}

void PrintWindowTest::choicesShowInTheSampleAndApplyKeepsThem() {
    PanelRig rig;
    ui::PrintSetupPanel* p = rig.panel;
    QSignalSpy applied(p, &ui::PrintSetupPanel::applied);

    rig.chooseFamily("DejaVu Sans Mono");
    QCOMPARE(sampleLook(*p).family, QString("DejaVu Sans Mono"));
    p->boldBox()->click();
    QVERIFY(!sampleLook(*p).bold);
    p->italicBox()->click();
    QVERIFY(sampleLook(*p).italic);
    p->sizeBox()->setFocus();
    p->sizeBox()->selectAll();
    // With the old value selected, typing "14.5" replaces it, and the sample follows each change
    // without Apply.
    QTest::keyClicks(p->sizeBox(), "14.5");
    QCOMPARE(sampleLook(*p).size, 14.5);
    // Nothing is kept before "Apply Font".
    QCOMPARE(rig.font, kSerifBold);

    QTest::mouseClick(p->applyButton(), Qt::LeftButton);
    // Size, family, bold and italic come from the panel; the last field, 3, is kept from
    // kSerifBold.
    const session::PrintFont expected{"DejaVu Sans Mono", 14.5, false, true, 3};
    QCOMPARE(rig.font, expected);
    QVERIFY(!p->isVisible());
    QCOMPARE(applied.count(), 1);
    // No message box appears on a successful apply.
    QVERIFY(rig.prompter.shown().empty());

    // Opened again, it shows what was applied.
    p->open();
    QCOMPARE(p->fontList()->currentText(), QString("DejaVu Sans Mono"));
    QVERIFY(!p->boldBox()->isChecked() && p->italicBox()->isChecked());
    QCOMPARE(p->sizeBox()->value(), 14.5);
}

// Four ways of leaving the panel, each of which must leave the font as it was; "hide" is the panel
// closed from outside, as another command does.
void PrintWindowTest::cancelLeavesThePrinterFont_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel button") << "button";
    QTest::newRow("Escape key") << "escape";
    QTest::newRow("Enter on Cancel") << "enter";
    QTest::newRow("closed by another command") << "hide";
}

void PrintWindowTest::cancelLeavesThePrinterFont() {
    QFETCH(QString, how);
    PanelRig rig;
    ui::PrintSetupPanel* p = rig.panel;
    QSignalSpy applied(p, &ui::PrintSetupPanel::applied);
    rig.chooseFamily("DejaVu Sans");
    p->boldBox()->click();
    p->italicBox()->click();
    p->sizeBox()->setValue(20);

    if (how == "button") {
        QTest::mouseClick(p->cancelButton(), Qt::LeftButton);
    } else if (how == "escape") {
        p->italicBox()->setFocus();
        // Escape reaches the panel from any control, here the italic box.
        QTest::keyClick(p->italicBox(), Qt::Key_Escape);
    } else if (how == "enter") {
        p->cancelButton()->setFocus();
        QTest::keyClick(p->cancelButton(), Qt::Key_Return);
    } else {
        p->hide();
    }
    QVERIFY(!p->isVisible());
    QCOMPARE(rig.font, kSerifBold);
    QCOMPARE(applied.count(), 0);

    // Reopening must show the font as it was, not the choices that were thrown away.
    p->open();
    QCOMPARE(p->fontList()->currentText(), QString("DejaVu Serif"));
    QVERIFY(p->boldBox()->isChecked() && !p->italicBox()->isChecked());
    QCOMPARE(p->sizeBox()->value(), 12.0);
    QCOMPARE(sampleLook(*p).family, QString("DejaVu Serif"));
    QVERIFY(sampleLook(*p).bold && !sampleLook(*p).italic);
}

void PrintWindowTest::typedNameAppliesWithEnter() {
    PanelRig rig;
    ui::PrintSetupPanel* p = rig.panel;
    // Letter case does not matter; the font keeps the family's own spelling.
    rig.typeFontName("dejavu sans mono");
    QCOMPARE(sampleLook(*p).family, QString("DejaVu Sans Mono"));
    // Return in the name field applies: only the family changes, bold and size 12 stay as in
    // kSerifBold.
    QTest::keyClick(p->fontList()->lineEdit(), Qt::Key_Return);
    QVERIFY(!p->isVisible());
    QCOMPARE(rig.font.name, std::string("DejaVu Sans Mono"));
    QVERIFY(rig.font.bold);
    QCOMPARE(rig.font.size, 12.0);

    // Enter from the size box applies too.
    p->open();
    p->sizeBox()->setFocus();
    p->sizeBox()->selectAll();
    QTest::keyClicks(p->sizeBox(), "9");
    // Key_Enter is the keypad key, unlike Key_Return above; both apply.
    QTest::keyClick(p->sizeBox(), Qt::Key_Enter);
    QVERIFY(!p->isVisible());
    QCOMPARE(rig.font.size, 9.0);
    QVERIFY(rig.prompter.shown().empty());
}

// The third row has a null `typed` (QString()) to mean nothing is typed. The second types a single
// space, which is refused with an empty name between the brackets.
void PrintWindowTest::unusableFontIsRefused_data() {
    QTest::addColumn<QString>("typed");  // empty: the printer font itself is foreign
    QTest::addColumn<QString>("refused");
    QTest::newRow("typed name") << "No Such Font 123"
                                << "No Such Font 123";
    QTest::newRow("nothing typed") << " "
                                   << "";
    QTest::newRow("font of another machine") << QString() << "Lumivex Nowhere Sans";
}

void PrintWindowTest::unusableFontIsRefused() {
    QFETCH(QString, typed);
    QFETCH(QString, refused);
    PanelRig rig;
    ui::PrintSetupPanel* p = rig.panel;
    if (typed.isNull()) {
        // The settings came from a machine with other fonts.
        p->hide();
        rig.font.name = "Lumivex Nowhere Sans";
        p->open();
        // A name not on this machine still shows in the list as it is, so the user sees what is
        // refused.
        QCOMPARE(p->fontList()->currentText(), QString("Lumivex Nowhere Sans"));
    } else {
        rig.typeFontName(typed);
    }
    const session::PrintFont before = rig.font;
    QSignalSpy applied(p, &ui::PrintSetupPanel::applied);

    QTest::keyClick(p->fontList()->lineEdit(), Qt::Key_Return);
    // A refused font gives exactly one message and leaves the panel open, the font unchanged and
    // no `applied` signal.
    QCOMPARE(rig.prompter.shown().size(), std::size_t{1});
    const platform::Message& m = rig.prompter.last();
    const std::vector<std::string> lines{
        "Font name <" + refused.toStdString() + "> can not be used", "Please select another."};
    QCOMPARE(m.lines, lines);
    // `text()` joins the message lines with CR LF.
    QCOMPARE(m.text(), lines[0] + "\r\n" + lines[1]);
    QVERIFY(p->isVisible());
    QCOMPARE(rig.font, before);
    QCOMPARE(applied.count(), 0);

    // Another font can then be chosen.
    rig.chooseFamily("DejaVu Sans");
    QTest::mouseClick(p->applyButton(), Qt::LeftButton);
    QCOMPARE(rig.font.name, std::string("DejaVu Sans"));
    QVERIFY(!p->isVisible());
    // Still one message: the later apply raised none.
    QCOMPARE(rig.prompter.shown().size(), std::size_t{1});
}

void PrintWindowTest::printsEveryRowOfEveryKind() {
    SessionRig rig;
    const QString pdf = rig.pdf("demo.pdf");
    // `pdfFileChooser` points the printer at the given PDF path, so nothing goes to a real
    // printer.
    QCOMPARE(ui::printSession(*rig.app, nullptr, ui::pdfFileChooser(pdf)),
             ui::PrintOutcome::Printed);
    QVERIFY(rig.prompter.shown().empty());
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Checks the PDF header before the text is read back.
    QVERIFY(file.read(5) == "%PDF-");

    const auto text = popplerOutput("pdftotext", {"-layout", pdf, "-"});
    // Fails rather than skips: the printed text cannot be checked without the tool.
    if (!text) QFAIL("pdftotext is not installed (package poppler-utils, see scripts/setup.sh)");
    QVERIFY2(!text->isEmpty(), "pdftotext could not read the file");
    // The regular rows (default, all flags set, all flags clear), the
    // Biofeedback block and the Supplemental row, with every head line and
    // the page head: each composed line shows with its fields in order.
    for (const std::string& line : testing::mixedSessionLines()) {
        QVERIFY2(layoutPattern(line).match(*text).hasMatch(),
                 qPrintable(QString::fromStdString("the PDF lacks the line: " + line) +
                            "\nPDF text:\n" + *text));
    }
}

void PrintWindowTest::printsInThePrinterFont_data() {
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    // The name of the font as pdffonts reports it, with the style in the name.
    QTest::addColumn<QString>("embedded");
    QTest::newRow("serif bold") << "DejaVu Serif" << true << false << "DejaVuSerif-Bold";
    QTest::newRow("mono italic") << "DejaVu Sans Mono" << false << true << "DejaVuSansMono-Oblique";
}

void PrintWindowTest::printsInThePrinterFont() {
    QFETCH(QString, family);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(QString, embedded);
    SessionRig rig;
    // Size 8 with the row's family and style; the 0 matches the default font set up in SessionRig.
    rig.app->settings.font = {family.toStdString(), 8, bold, italic, 0};
    const QString pdf = rig.pdf("font.pdf");
    QCOMPARE(ui::printSession(*rig.app, nullptr, ui::pdfFileChooser(pdf)),
             ui::PrintOutcome::Printed);
    const auto fonts = popplerOutput("pdffonts", {pdf});
    if (!fonts) QFAIL("pdffonts is not installed (package poppler-utils, see scripts/setup.sh)");
    QVERIFY2(fonts->contains(embedded), qPrintable(*fonts));
    // No other font is used for any of the text.
    const int fontLines = int(fonts->split('\n', Qt::SkipEmptyParts).size()) - 2;
    QCOMPARE(fontLines, 1);
}

void PrintWindowTest::failingPrinterShowsPrintingError() {
    SessionRig rig;
    // The folder does not exist, so the PDF cannot be written and printing fails.
    const QString pdf = rig.pdf("no-such-folder/out.pdf");
    QCOMPARE(ui::printSession(*rig.app, nullptr, ui::pdfFileChooser(pdf)),
             ui::PrintOutcome::Failed);
    QCOMPARE(rig.prompter.shown().size(), std::size_t{1});
    const platform::Message& m = rig.prompter.last();
    QCOMPARE(m.title, std::string("Printing Error"));
    QCOMPARE(m.buttons, platform::Buttons::Ok);
    QCOMPARE(m.lines.size(), std::size_t{1});
    // The one message names the file that could not be written.
    QVERIFY2(QString::fromStdString(m.lines[0]).contains("out.pdf"), m.lines[0].c_str());
    QVERIFY(!QFile::exists(pdf));
    // No busy cursor is left set after the failure.
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
}

void PrintWindowTest::nothingPrintsWithoutSessionOrWhenCalledOff() {
    SessionRig rig;
    int asked = 0;
    QPrinter* seen = nullptr;
    // Stands in for the print dialog: it sees the printer and its parent and returns false, which
    // means called off. It still points the printer at a PDF, so a print that went ahead anyway
    // would leave `off.pdf` behind.
    auto calledOff = [&](QPrinter& printer, QWidget*) {
        ++asked;
        seen = &printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(rig.pdf("off.pdf"));
        return false;
    };
    QCOMPARE(ui::printSession(*rig.app, nullptr, calledOff), ui::PrintOutcome::Cancelled);
    QCOMPARE(asked, 1);
    QVERIFY(seen);
    QVERIFY(!QFile::exists(rig.pdf("off.pdf")));

    rig.app->table.close();
    // With no open session the command stops before asking for a printer, so `asked` stays 1, and
    // it shows no message.
    QCOMPARE(ui::printSession(*rig.app, nullptr, calledOff), ui::PrintOutcome::NoSession);
    QCOMPARE(asked, 1);
    QVERIFY(rig.prompter.shown().empty());
}

// `printSession` without a chooser runs the modal system dialog, which blocks the call. A timer
// polls every 20 ms from within that dialog's event loop, records the dialog's options and
// printer, and rejects it.
void PrintWindowTest::systemDialogOffersTheWholeSessionOnly() {
    SessionRig rig;
    struct Seen {
        bool dialog = false;
        // The defaults are the opposite of what is expected, so the checks fail if the dialog is
        // never seen.
        bool pageRange = true;
        bool selection = true;
        QString docName;
        QPageLayout::Orientation orientation = QPageLayout::Portrait;
    } seen;
    QTimer poll;
    poll.setInterval(20);
    connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        poll.stop();
        // Read before `reject()`, while the dialog and its printer still exist.
        seen = {true, dialog->testOption(QAbstractPrintDialog::PrintPageRange),
                dialog->testOption(QAbstractPrintDialog::PrintSelection),
                dialog->printer()->docName(), dialog->printer()->pageLayout().orientation()};
        dialog->reject();
    });
    poll.start();
    QCOMPARE(ui::printSession(*rig.app, nullptr), ui::PrintOutcome::Cancelled);
    QVERIFY(seen.dialog);
    QVERIFY(!seen.pageRange);
    QVERIFY(!seen.selection);
    QCOMPARE(seen.docName, QString("Demo"));
    QCOMPARE(seen.orientation, QPageLayout::Landscape);
    QVERIFY(rig.prompter.shown().empty());
}

QTEST_MAIN(PrintWindowTest)
#include "print_window_test.moc"
