/*
 * Edits the printer font in a framed panel with a family list that also takes typed names, bold
 * and italic boxes, a size box, and a sample label drawn in the font being chosen. Changes go into
 * chosen_, a working copy. They reach font_, the caller's PrintFont, only when apply finds the
 * family installed. cancel discards chosen_ by copying font_ back. open refills the family list,
 * loads font_ into the controls with their signals blocked, then shows and focuses the panel. A
 * refused family name is reported through the prompter, and the panel stays open.
 */
#include "print_setup_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDoubleSpinBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>

#include "panel_caption.h"
#include "platform/prompter.h"
#include "print/print_renderer.h"
#include "qt_page_sink.h"
#include "special_panel_util.h"

namespace lumivex::ui {

PrintSetupPanel::PrintSetupPanel(session::PrintFont& font, platform::Prompter& prompter,
                                 QWidget* parent)
    : QFrame(parent), font_(font), prompter_(prompter), chosen_(font) {
    setObjectName("fraPrintSetup");
    setFrameShape(QFrame::Box);
    // As wide as its controls, not as the window.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    auto* g = new QGridLayout(this);
    g->addWidget(panelCaption(tr("Print Setup"), "lblPrintSetupCaption", this), 0, 0, 1, 4);

    auto* fontLabel = new QLabel(tr("Fo&nt:"), this);
    fontLabel->setObjectName("lblPrntrFont");
    fontList_ = new QComboBox(this);
    fontList_->setObjectName("Combo1");
    // A name may be typed as well as picked; it is checked when applied.
    fontList_->setEditable(true);
    // NoInsert keeps typed names out of the list, so it holds only what fillFontList put there.
    fontList_->setInsertPolicy(QComboBox::NoInsert);
    fontList_->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    fontList_->setAccessibleName(tr("Printer font"));
    fontList_->setMinimumContentsLength(24);
    fontLabel->setBuddy(fontList_);
    g->addWidget(fontLabel, 1, 0);
    g->addWidget(fontList_, 1, 1, 1, 3);

    bold_ = new QCheckBox(tr("Set Font &Bold"), this);
    bold_->setObjectName("chkPrintOpt_0");
    italic_ = new QCheckBox(tr("Set Font &Italic"), this);
    italic_->setObjectName("chkPrintOpt_1");
    g->addWidget(bold_, 2, 0, 1, 2);
    g->addWidget(italic_, 2, 2, 1, 2);

    auto* sizeLabel = new QLabel(tr("&Size:"), this);
    sizeLabel->setObjectName("lblPrntrFontSize");
    size_ = new QDoubleSpinBox(this);
    size_->setObjectName("txtPrntrFontSize");
    size_->setRange(kMinSize, kMaxSize);
    // One decimal allows half points, such as 10.5.
    size_->setDecimals(1);
    size_->setSingleStep(1);
    size_->setSuffix(tr(" pt"));
    size_->setAccessibleName(tr("Font size"));
    sizeLabel->setBuddy(size_);
    g->addWidget(sizeLabel, 3, 0);
    g->addWidget(size_, 3, 1);

    sample_ = new QLabel(QStringLiteral("A a B b C c"), this);
    sample_->setObjectName("txPrntrSample");
    sample_->setFrameShape(QFrame::StyledPanel);
    sample_->setAlignment(Qt::AlignCenter);
    // Room around the sample so that its letters never touch the frame.
    sample_->setMargin(6);
    sample_->setAccessibleName(tr("Sample text"));
    g->addWidget(sample_, 4, 0, 1, 4);

    auto* buttons = new QHBoxLayout;
    apply_ = new QPushButton(tr("&Apply Font"), this);
    apply_->setObjectName("cmdSelectFont");
    apply_->setDefault(true);
    cancel_ = new QPushButton(tr("Cancel"), this);
    cancel_->setObjectName("cmdEndPrintSetup");
    buttons->addStretch();
    buttons->addWidget(apply_);
    buttons->addWidget(cancel_);
    g->addLayout(buttons, 5, 0, 1, 4);
    // Column 3 takes the spare width, so the controls keep to the left.
    g->setColumnStretch(3, 1);

    // Enter applies (or cancels, on "Cancel") and Escape cancels from
    // anywhere in the panel.
    for (auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* enter = new QShortcut(QKeySequence(key), this);
        // These keys act only while focus is inside this panel.
        enter->setContext(Qt::WidgetWithChildrenShortcut);
        connect(enter, &QShortcut::activated, this, [this] {
            // With focus on Cancel, Enter cancels rather than applies, as a click there would.
            if (cancel_->hasFocus())
                cancel();
            else
                apply();
        });
    }
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &PrintSetupPanel::cancel);

    connect(fontList_, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        // The sample follows every name that can be used; a name being typed
        // leaves it on the last one that could.
        const QString family = installedFamily(text);
        // A half-typed name that matches no family leaves chosen_.name and the sample on the last
        // valid family.
        if (family.isEmpty()) return;
        chosen_.name = family.toStdString();
        showSample();
    });
    connect(bold_, &QCheckBox::toggled, this, [this](bool on) {
        chosen_.bold = on;
        showSample();
    });
    connect(italic_, &QCheckBox::toggled, this, [this](bool on) {
        chosen_.italic = on;
        showSample();
    });
    connect(size_, &QDoubleSpinBox::valueChanged, this, [this](double value) {
        chosen_.size = value;
        showSample();
    });
    connect(apply_, &QPushButton::clicked, this, [this] { apply(); });
    connect(cancel_, &QPushButton::clicked, this, &PrintSetupPanel::cancel);
    hide();
}

void PrintSetupPanel::fillFontList() {
    QStringList families;
    for (const QString& family : QFontDatabase::families()) {
        // Families Qt marks private are left out of the list.
        if (!QFontDatabase::isPrivateFamily(family)) families << family;
    }
    // Blocked because refilling an empty box would fire currentTextChanged and overwrite
    // chosen_.name with the first family.
    QSignalBlocker block(fontList_);
    fontList_->clear();
    fontList_->addItems(families);
}

QString PrintSetupPanel::installedFamily(const QString& text) const {
    const QString name = text.trimmed();
    if (name.isEmpty()) return {};
    // A match in another case returns the list's spelling, so that spelling is what gets stored.
    for (int i = 0; i < fontList_->count(); ++i) {
        if (fontList_->itemText(i).compare(name, Qt::CaseInsensitive) == 0)
            return fontList_->itemText(i);
    }
    // A name not in the list is still accepted, as typed, when qt::fontFamilyInstalled reports it
    // installed.
    return qt::fontFamilyInstalled(name.toStdString()) ? name : QString();
}

void PrintSetupPanel::showChosen() {
    // All four controls are blocked, so loading chosen_ into them does not run the slots that
    // write back into chosen_.
    QSignalBlocker blockList(fontList_);
    QSignalBlocker blockBold(bold_);
    QSignalBlocker blockItalic(italic_);
    QSignalBlocker blockSize(size_);
    const QString name = QString::fromStdString(chosen_.name);
    // MatchFixedString compares without regard to case.
    const int index = fontList_->findText(name, Qt::MatchFixedString);
    if (index >= 0)
        fontList_->setCurrentIndex(index);
    else
        fontList_->setEditText(name);  // a font of another machine: shown, refused if applied
    bold_->setChecked(chosen_.bold);
    italic_->setChecked(chosen_.italic);
    // A size of zero or less shows as 10, and the spin box also clamps to kMinSize..kMaxSize; the
    // next line copies back whatever the box ended up showing.
    size_->setValue(chosen_.size > 0 ? chosen_.size : 10);
    // What the box shows is what "Apply Font" keeps.
    chosen_.size = size_->value();
}

void PrintSetupPanel::showSample() {
    sample_->setFont(qt::toQFont(chosen_));
}

void PrintSetupPanel::open() {
    // Each opening starts from the applied font and drops anything left in chosen_.
    chosen_ = font_;
    // The list is rebuilt on every open, so fonts installed since the last one appear.
    fillFontList();
    showChosen();
    showSample();
    show();
    raise();
    revealInView(this);
    fontList_->setFocus();
    fontList_->lineEdit()->selectAll();
}

bool PrintSetupPanel::apply() {
    // The name comes from the edit text, not from chosen_, because a name that is not installed
    // leaves chosen_ on the last valid one.
    const QString typed = fontList_->currentText().trimmed();
    const QString family = installedFamily(typed);
    if (family.isEmpty()) {
        prompter_.show(print::fontRefusedMessage(typed.toStdString()));
        fontList_->setFocus();
        fontList_->lineEdit()->selectAll();
        return false;
    }
    // The checked spelling replaces the typed one before it is stored.
    chosen_.name = family.toStdString();
    // The caller's font changes only here; the applied signal follows once the panel is hidden.
    font_ = chosen_;
    hide();
    emit applied();
    return true;
}

void PrintSetupPanel::cancel() {
    // Resetting here too keeps chosen_ equal to font_ while the panel is hidden.
    chosen_ = font_;
    hide();
}

}  // namespace lumivex::ui
