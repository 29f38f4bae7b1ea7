#include "main_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QVBoxLayout>

#include "session/startup.h"

namespace lumivex::ui {

MainWindow::MainWindow(AppContext& app, QWidget* parent) : QMainWindow(parent), app_(app) {
    setObjectName("frmSegEdit");
    setWindowTitle(session::kAppTitle);
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    status_ = new QLabel(tr("No session open. Use File > New or File > Open."), central);
    status_->setObjectName("fraStatus");
    status_->setAlignment(Qt::AlignCenter);
    layout->addWidget(status_);
    setCentralWidget(central);
    resize(900, 560);
    buildMenus();

    // The send timer: 10 ms at start, whatever transfer rate the settings hold.
    timer_.setObjectName("Timer1");
    timer_.setInterval(10);
    connect(&timer_, &QTimer::timeout, this, &MainWindow::onTick);
    timer_.start();
}

void MainWindow::buildMenus() {
    QMenu* file = menuBar()->addMenu(tr("&File"));
    QAction* exit = file->addAction(tr("E&xit"));
    exit->setObjectName("mnuExit");
    connect(exit, &QAction::triggered, this, &QWidget::close);
}

void MainWindow::onTick() {}

void MainWindow::restorePosition() {
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const double dpi = screen->logicalDotsPerInch();
    const QRect area = screen->availableVirtualGeometry();
    double top = session::clampPosition(app_.settings.windowTop, pixelsToTwips(area.bottom(), dpi));
    double left = session::clampPosition(app_.settings.windowLeft, pixelsToTwips(area.right(), dpi));
    if (left != app_.settings.windowLeft) resize(twipsToPixels(8925, dpi), height());
    move(twipsToPixels(left, dpi), twipsToPixels(top, dpi));
}

session::Settings MainWindow::currentSettings() const {
    session::Settings s = app_.settings;
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInch() : 96.0;
    s.windowTop = std::max(0.0, std::round(pixelsToTwips(y(), dpi)));
    s.windowLeft = std::max(0.0, std::round(pixelsToTwips(x(), dpi)));
    return s;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    session::ShutdownHooks hooks;
    hooks.saveAs = [] { return false; };
    hooks.currentSettings = [this] { return currentSettings(); };
    if (!session::shutDown(app_.table, app_.folder, app_.prompter, hooks)) {
        event->ignore();
        return;
    }
    timer_.stop();
    shutDownDone_ = true;
    event->accept();
}

}  // namespace lumivex::ui
