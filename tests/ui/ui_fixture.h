#pragma once

#include <QApplication>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include <QLineEdit>
#include <QPushButton>
#include "app_context.h"
#include "file_manager_window.h"
#include "main_window.h"
#include "panels.h"
#include "session/startup.h"
#include "test_support.h"

namespace lumivex::testing {

// A started program in a fresh application folder, with scripted message boxes.
struct UiFixture {
    QTemporaryDir dir;
    std::unique_ptr<ui::AppContext> app;
    ScriptedPrompter prompter;
    std::unique_ptr<ui::MainWindow> window;

    UiFixture() {
        app = std::make_unique<ui::AppContext>(platform::AppFolder(dir.path().toStdString()));
        app->prompterOverride = &prompter;
        auto start =
            session::startUp(app->folder, prompter, {"DejaVu Sans", 10, false, false, 0}, false);
        app->settings = start.settings;
        prompter.clear();
        window = std::make_unique<ui::MainWindow>(*app);
        window->show();
        QVERIFY2(QTest::qWaitForWindowExposed(window.get()), "window not shown");
    }
    std::filesystem::path path(const char* name) const { return app->folder.file(name); }

    // "New File" with `count` segments, through the Open New Session panel.
    void newSession(const QString& count) {
        window->toolbarClick(9, 1);
        window->openNewPanel()->numberBox()->setText(count);
        QTest::mouseClick(window->openNewPanel()->okay(), Qt::LeftButton);
    }
};

// Fills the file manager when it opens (in `folder`, when one is given) and
// presses its action button; a choice the action refuses keeps the dialog
// open, and it is left then.
inline void whenDialogOpens(UiFixture& f, const QString& name, const QString& folder = QString()) {
    QTimer::singleShot(0, [&f, name, folder] {
        ui::FileManagerWindow* fm = f.window->fileManager();
        QVERIFY(fm->isVisible());
        if (!folder.isEmpty()) fm->setFolder(folder.toStdString());
        fm->nameBox()->setText(name);
        QTest::mouseClick(fm->actionButton(), Qt::LeftButton);
        if (fm->isVisible()) fm->reject();
    });
}

}  // namespace lumivex::testing
