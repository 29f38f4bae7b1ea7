#include "qt_platform.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace lumivex::qt {

void QtEventPump::runPending() {
    // A wake-up timer bounds the wait, so a loop in the core neither spins nor
    // sleeps past its next chance to look at its condition.
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(maxWaitMs_);
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
}

}  // namespace lumivex::qt
