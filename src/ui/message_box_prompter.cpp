/*
 * Turns a platform::Message into a modal QMessageBox parented to the prompter's widget, and maps
 * the button the user pressed back to a platform::Answer. The title and text are read as Latin-1,
 * and one switch each translates the icon, the button set and the optional default answer. exec()
 * blocks until the box closes.
 */
#include "message_box_prompter.h"

#include <QMessageBox>

namespace lumivex::ui {
using platform::Answer;
using platform::Buttons;
using platform::Icon;

platform::Answer MessageBoxPrompter::show(const platform::Message& message) {
    QMessageBox box(parent_);
    box.setObjectName("messageBox");
    box.setWindowTitle(QString::fromLatin1(message.title.c_str()));
    // Text with CR LF line ends is cut to plain LF before the box lays it out.
    box.setText(QString::fromLatin1(message.text().c_str()).replace("\r\n", "\n"));
    switch (message.icon) {
        case Icon::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case Icon::Question:
            box.setIcon(QMessageBox::Question);
            break;
        case Icon::Exclamation:
            box.setIcon(QMessageBox::Warning);
            break;
        case Icon::Critical:
            box.setIcon(QMessageBox::Critical);
            break;
        // Icon::None leaves the box with no icon, which is QMessageBox's own default.
        case Icon::None:
            break;
    }
    switch (message.buttons) {
        case Buttons::Ok:
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case Buttons::OkCancel:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            break;
        case Buttons::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            break;
        case Buttons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
    }
    // With no default answer given, Qt picks the default button itself.
    if (message.defaultAnswer) {
        switch (*message.defaultAnswer) {
            case Answer::Ok:
                box.setDefaultButton(QMessageBox::Ok);
                break;
            case Answer::Cancel:
                box.setDefaultButton(QMessageBox::Cancel);
                break;
            case Answer::Yes:
                box.setDefaultButton(QMessageBox::Yes);
                break;
            case Answer::No:
                box.setDefaultButton(QMessageBox::No);
                break;
        }
    }
    switch (box.exec()) {
        case QMessageBox::Ok:
            return Answer::Ok;
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        case QMessageBox::Cancel:
            return Answer::Cancel;
        default:
            // Any result not listed above falls back to platform::safeAnswer for the button set
            // that was shown.
            return platform::safeAnswer(message.buttons);
    }
}

}  // namespace lumivex::ui
