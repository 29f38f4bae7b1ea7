/*
 * Builds a device link over either a real serial port or a wire file, and drives its ticks. Both
 * public constructors hand a port to one private constructor, which owns it. On a serial port, the
 * precise timer calls tick() at the link's interval once start() runs. On a wire file, each pump
 * pass calls tick() directly. runUntil() turns the pump until the caller's condition holds, the
 * link is asked to stop, or the port is lost.
 */
#include "link_session.h"

#include "wire_file_port.h"

namespace lumivex::qt {

LinkSession::LinkSession(PortMap ports, platform::Prompter& prompter, std::filesystem::path runFile)
    : LinkSession(std::make_unique<QtSerialPort>(std::move(ports)), true, prompter,
                  std::move(runFile)) {}

LinkSession::LinkSession(WireFile wire, platform::Prompter& prompter, std::filesystem::path runFile)
    : LinkSession(std::make_unique<WireFilePort>(std::move(wire.path)), false, prompter,
                  std::move(runFile)) {}

// port_ is declared before device_, so it is built first and device_ can safely take a reference
// to it.
LinkSession::LinkSession(std::unique_ptr<platform::SerialPort> port, bool paced,
                         platform::Prompter& prompter, std::filesystem::path runFile)
    : port_(std::move(port)),
      paced_(paced),
      device_(*port_, pump_, prompter, clock_, std::move(runFile)) {
    timer_.setObjectName("Timer1");
    // The timer is the device's pacing: it must not fire early.
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(device_.link.timerIntervalMs());
    QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
    // Keeps the timer in step whenever the link changes its interval; the destructor clears this
    // hook so it cannot reach the timer afterwards.
    device_.link.onIntervalChanged = [this] { timer_.setInterval(device_.link.timerIntervalMs()); };
}

LinkSession::~LinkSession() {
    timer_.stop();
    device_.link.onIntervalChanged = nullptr;
}

void LinkSession::start() {
    if (paced_) timer_.start(device_.link.timerIntervalMs());
}

void LinkSession::tick() {
    if (onTick)
        onTick();
    else
        device_.tick();
}

bool LinkSession::runUntil(const std::function<bool()>& done) {
    link::Link& l = device_.link;
    while (!done()) {
        if (l.stopRequested() || l.portLost()) return false;
        pump_.runPending();
    }
    // If the condition held at once, this still reports false when the port had already been lost.
    return !l.portLost();
}

void LinkSession::Pump::runPending() {
    if (session_.paced_)
        session_.events_.runPending();
    else
        session_.tick();
    if (session_.stopFromOutside && session_.stopFromOutside()) session_.device_.link.raiseStop();
}

}  // namespace lumivex::qt
